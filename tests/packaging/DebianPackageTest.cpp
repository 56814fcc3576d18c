// The .deb that `cpack -G DEB` makes: the installed files and nothing else, and dependencies
// that let the program start on a Debian desktop: once it only recommended Qt's Wayland plugin,
// and every start on a session with both X11 and Wayland said the plugin was missing. Its own
// Wayland window needs wayland-client and wayland-cursor, and neither that plugin nor Qt's
// private headers, whose Qt a package would have to pin.

#include "DebianPackage.h"
#include "InstalledTree.h"
#include "RunProgram.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Package names in a Depends field, without their versions.
std::set<std::string> PackageNames(const std::string& field)
{
    std::set<std::string> names;
    std::istringstream stream(field);
    for (std::string item; std::getline(stream, item, ',');) {
        const auto start = item.find_first_not_of(' ');
        if (start == std::string::npos)
            continue;
        const auto end = item.find_first_of(" (", start);
        names.insert(item.substr(start, end - start));
    }
    return names;
}

TEST(DebianPackageTest, HoldsTheInstalledFilesAndDependsOnAllItNeeds)
{
    const DebianPackage package;
    ASSERT_TRUE(package.Ok()) << package.Error();
    const std::string& deb = package.Path();
    EXPECT_TRUE(package.FileName().starts_with("tuvralin_" PROJECT_VERSION "_")) << package.FileName();

    const ProgramResult contents = RunProgram(DPKG_DEB, {"-c", deb});
    ASSERT_EQ(contents.status, 0) << contents.err;
    std::set<std::string> files;
    std::set<std::string> folders;
    for (const std::string& line : Lines(contents.out)) {
        // "-rw-r--r-- root/root  298 2026-01-01 00:00 ./usr/share/...": the name is the last field.
        const std::string name = line.substr(line.rfind(' ') + 1);
        ASSERT_TRUE(name.starts_with("./")) << line;
        EXPECT_NE(line.find(" root/root "), std::string::npos) << "owned by root: " << line;
        (line.starts_with("d") ? folders : files).insert(name.substr(2));
    }
    EXPECT_EQ(files, ExpectedFiles());
    // Debian's section games means the program lives in /usr/games.
    EXPECT_TRUE(files.contains("usr/games/tuvralin"));
    for (const std::string& folder : folders) {
        bool holdsAFile = folder.empty();
        for (const std::string& file : files)
            holdsAFile = holdsAFile || file.starts_with(folder);
        EXPECT_TRUE(holdsAFile) << "a folder for nothing: " << folder;
    }

    const std::vector<std::pair<std::string, std::string>> fields = {
        {"Package", "tuvralin"},
        {"Version", PROJECT_VERSION},
        {"Section", "games"},
    };
    for (const auto& [field, value] : fields) {
        const ProgramResult shown = RunProgram(DPKG_DEB, {"-f", deb, field});
        EXPECT_EQ(shown.out, value + "\n") << field;
    }
    EXPECT_NE(RunProgram(DPKG_DEB, {"-f", deb, "Maintainer"}).out.find('@'), std::string::npos);

    const ProgramResult depends = RunProgram(DPKG_DEB, {"-f", deb, "Depends"});
    ASSERT_EQ(depends.status, 0);
    const std::set<std::string> names = PackageNames(depends.out);
    // libqt6gui6 also carries the X11 and offscreen platform plugins that the program needs at run
    // time; its own Wayland window links wayland-client and wayland-cursor.
    for (const char* needed : {"libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libwayland-client0",
                               "libwayland-cursor0", "fonts-dejavu-core"})
        EXPECT_TRUE(names.contains(needed)) << needed << " missing from: " << depends.out;
    // Qt's Wayland platform is never loaded, and no private header of Qt's is used.
    EXPECT_FALSE(names.contains("qt6-wayland")) << depends.out;
    EXPECT_EQ(depends.out.find("qt6-base-abi"), std::string::npos) << depends.out;
    // dpkg-deb prints an empty line for a field the package does not have.
    EXPECT_EQ(RunProgram(DPKG_DEB, {"-f", deb, "Recommends"}).out, "\n") << "nothing it needs is a mere recommendation";
}

} // namespace
