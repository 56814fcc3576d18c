/*
 * Lists the files a packaging test expects under /usr, installs the build folder into a temporary
 * root to compare against them, and reads back installed text and desktop entries. The
 * InstalledTree constructor runs cmake --install with DESTDIR set to its own temporary folder and
 * prefix /usr, so Files() yields paths like usr/games/tuvralin that compare directly with
 * ExpectedFiles(). Callers check Ok() before using the tree.
 */
#include "InstalledTree.h"

#include "RunProgram.h"

#include <fstream>
#include <sstream>

std::set<std::string> ExpectedFiles()
{
    const std::string id = AppId;
    std::set<std::string> files = {
        "usr/games/tuvralin",
        "usr/share/applications/" + id + ".desktop",
        "usr/share/metainfo/" + id + ".metainfo.xml",
        "usr/share/man/man6/tuvralin.6.gz",
        "usr/share/doc/tuvralin/copyright",
        "usr/share/doc/tuvralin/changelog.gz",
    };
    // Adds one icon per entry of IconSizes, so eight icon paths.
    for (const int size : IconSizes)
        files.insert(IconFile(size));
    return files;
}

std::string IconFile(int size)
{
    const std::string n = std::to_string(size);
    // For example, size 16 gives usr/share/icons/hicolor/16x16/apps/ followed by AppId and .png.
    return "usr/share/icons/hicolor/" + n + "x" + n + "/apps/" + AppId + ".png";
}

InstalledTree::InstalledTree()
{
    // Without a folder no install runs, and Ok() reports false.
    if (!root_.isValid()) {
        error_ = "no temporary folder";
        return;
    }
    // DESTDIR and /usr as a distribution's package build does it.
    const ProgramResult result = RunProgram(CMAKE_COMMAND, {"--install", BUILD_DIR, "--prefix", "/usr"},
                                            {"DESTDIR=" + Root().string()});
    // Keeps cmake's standard error so a failing test prints why.
    if (result.status != 0)
        error_ = "cmake --install failed: " + result.err;
}

std::set<std::string> InstalledTree::Files() const
{
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Root()))
        if (!entry.is_directory())
            files.insert(std::filesystem::relative(entry.path(), Root()).string());
    return files;
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::map<std::string, std::string> DesktopEntry(const std::filesystem::path& path)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines(ReadText(path));
    std::string line;
    bool inEntry = false;
    while (std::getline(lines, line)) {
        if (line.starts_with("[")) {
            // A group header turns collecting on only inside [Desktop Entry]; keys in any other
            // group are ignored.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        // Splits at the first '='; comment lines are skipped, and a repeated key keeps its last
        // value.
        if (inEntry && equals != std::string::npos && !line.starts_with("#"))
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}
