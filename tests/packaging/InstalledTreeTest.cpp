// What `cmake --install` puts on a machine: the program, its desktop entry, icons, metainfo,
// manual page, copyright and changelog, nothing else, each valid and naming the others
// correctly, and the compressed files the same whenever they are made.

#include "InstalledTree.h"
#include "RunProgram.h"

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string DesktopFile = std::string("usr/share/applications/") + AppId + ".desktop";
const std::string MetainfoFile = std::string("usr/share/metainfo/") + AppId + ".metainfo.xml";

TEST(InstalledTreeTest, HoldsTheProgramEntryIconsAndMetainfoAndNothingElse)
{
    const InstalledTree tree;
    ASSERT_TRUE(tree.Ok()) << tree.Error();
    EXPECT_EQ(tree.Files(), ExpectedFiles());
    const auto permissions = fs::status(tree.Path("usr/games/tuvralin")).permissions();
    EXPECT_NE(permissions & fs::perms::others_exec, fs::perms::none) << "the program runs for everyone";
}

struct Validation {
    const char* tool;
    std::vector<std::string> options;
    std::string target;  // relative to the root; empty: the root itself
};

TEST(InstalledTreeTest, PassesTheDesktopAndAppStreamValidators)
{
    const InstalledTree tree;
    ASSERT_TRUE(tree.Ok()) << tree.Error();
    const std::vector<Validation> validations = {
        {DESKTOP_FILE_VALIDATE, {}, DesktopFile},
        {APPSTREAMCLI, {"validate", "--no-net"}, MetainfoFile},
        // Checks as well that the launchable desktop entry is installed beside the metainfo.
        {APPSTREAMCLI, {"validate-tree", "--no-net"}, ""},
    };
    for (const Validation& validation : validations) {
        std::vector<std::string> arguments = validation.options;
        arguments.push_back(tree.Path(validation.target).string());
        const ProgramResult result = RunProgram(validation.tool, arguments);
        EXPECT_EQ(result.status, 0) << validation.tool << " " << validation.target << "\n" << result.out << result.err;
    }
    // desktop-file-validate passes a file with warnings; this one must have none.
    EXPECT_EQ(RunProgram(DESKTOP_FILE_VALIDATE, {tree.Path(DesktopFile).string()}).out, "");
}

// The texts of the elements of a metainfo file, by path such as "component/id".
std::multimap<std::string, std::string> MetainfoTexts(const fs::path& path, std::string& error)
{
    QFile file(QString::fromStdString(path.string()));
    std::multimap<std::string, std::string> texts;
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot open " + path.string();
        return texts;
    }
    QXmlStreamReader xml(&file);
    std::vector<std::string> open;
    auto joined = [&open] {
        std::string path;
        for (const auto& name : open)
            path += (path.empty() ? "" : "/") + name;
        return path;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            open.push_back(xml.name().toString().toStdString());
            for (const auto& attribute : xml.attributes())
                texts.emplace(joined() + "@" + attribute.name().toString().toStdString(),
                              attribute.value().toString().toStdString());
        } else if (xml.isEndElement()) {
            open.pop_back();
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            texts.emplace(joined(), xml.text().toString().trimmed().toStdString());
        }
    }
    if (xml.hasError())
        error = xml.errorString().toStdString();
    return texts;
}

TEST(InstalledTreeTest, EntryAndMetainfoNameTheInstalledFiles)
{
    const InstalledTree tree;
    ASSERT_TRUE(tree.Ok()) << tree.Error();

    const auto entry = DesktopEntry(tree.Path(DesktopFile));
    const std::map<std::string, std::string> expectedEntry = {
        {"Type", "Application"}, {"Name", "Тувралин"}, {"Exec", "tuvralin"},
        {"Icon", AppId},         {"Terminal", "false"},
    };
    for (const auto& [key, value] : expectedEntry) {
        ASSERT_TRUE(entry.contains(key)) << key;
        EXPECT_EQ(entry.at(key), value) << key;
    }
    EXPECT_TRUE(entry.contains("GenericName"));
    EXPECT_TRUE(entry.contains("Comment"));
    EXPECT_NE((";" + entry.at("Categories")).find(";Amusement;"), std::string::npos) << entry.at("Categories");
    // Exec names the program without a folder: /usr/games is on the PATH of Debian's users.
    EXPECT_TRUE(fs::is_regular_file(tree.Path("usr/games/" + entry.at("Exec"))));
    for (const int size : IconSizes)
        EXPECT_TRUE(fs::is_regular_file(tree.Path(IconFile(size)))) << size;

    std::string error;
    const auto texts = MetainfoTexts(tree.Path(MetainfoFile), error);
    ASSERT_EQ(error, "");
    const std::vector<std::pair<std::string, std::string>> expectedMetainfo = {
        {"component@type", "desktop-application"},
        {"component/id", AppId},
        {"component/name", "Тувралин"},
        {"component/metadata_license", "CC0-1.0"},
        {"component/project_license", "MIT"},
        {"component/launchable", std::string(AppId) + ".desktop"},
        {"component/launchable@type", "desktop-id"},
        {"component/provides/binary", "tuvralin"},
        {"component/releases/release@version", PROJECT_VERSION},
        {"component/content_rating@type", "oars-1.1"},
    };
    for (const auto& [path, value] : expectedMetainfo) {
        const auto [first, last] = texts.equal_range(path);
        ASSERT_EQ(std::distance(first, last), 1) << path;
        EXPECT_EQ(first->second, value) << path;
    }
}

class InstalledIconTest : public testing::TestWithParam<int> {};

// The installed icons are the committed drawings, each at its own size in the hicolor theme.
TEST_P(InstalledIconTest, IsTheCommittedDrawingOfItsSize)
{
    const int size = GetParam();
    const InstalledTree tree;
    ASSERT_TRUE(tree.Ok()) << tree.Error();
    const fs::path installed = tree.Path(IconFile(size));
    const fs::path committed = fs::path(ICONS_DIR) / (std::to_string(size) + ".png");
    ASSERT_TRUE(fs::is_regular_file(installed)) << installed;
    EXPECT_EQ(ReadText(installed), ReadText(committed));
    const QImage icon(QString::fromStdString(installed.string()));
    EXPECT_EQ(icon.size(), QSize(size, size));
}

INSTANTIATE_TEST_SUITE_P(Sizes, InstalledIconTest, testing::ValuesIn(IconSizes));

// A gzip member's header: no file name and no time in it, so the file does not change with the
// moment or the folder it was made in.
void ExpectReproducibleGzip(const std::string& bytes, const std::string& what)
{
    ASSERT_GE(bytes.size(), 10u) << what;
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1f) << what;
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8b) << what;
    const auto flags = static_cast<unsigned char>(bytes[3]);
    EXPECT_EQ(flags & 0x08, 0) << what << " carries its file name";
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << what << " carries a time";
}

TEST(InstalledTreeTest, ChangelogIsCompressedReproduciblyAndNamesThisVersion)
{
    const InstalledTree tree;
    ASSERT_TRUE(tree.Ok()) << tree.Error();
    const fs::path changelog = tree.Path("usr/share/doc/tuvralin/changelog.gz");
    ExpectReproducibleGzip(ReadText(changelog), "changelog.gz");

    const ProgramResult text = RunProgram(GZIP, {"-dc", changelog.string()});
    ASSERT_EQ(text.status, 0) << text.err;
    const std::vector<std::string> lines = Lines(text.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "tuvralin (" PROJECT_VERSION ") unstable; urgency=medium");
    // The closing line: " -- Name <address>  Fri, 11 Dec 2026 12:00:00 +0000".
    ASSERT_TRUE(lines.back().starts_with(" -- ")) << lines.back();
    EXPECT_NE(lines.back().find("@"), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find(">  "), std::string::npos) << lines.back();
}

TEST(InstalledTreeTest, ManualPageIsCompressedReproduciblyFormatsCleanlyAndNamesTheInstalledFiles)
{
    const InstalledTree tree;
    ASSERT_TRUE(tree.Ok()) << tree.Error();
    const fs::path page = tree.Path("usr/share/man/man6/tuvralin.6.gz");
    ExpectReproducibleGzip(ReadText(page), "tuvralin.6.gz");

    // As lintian formats it: any warning from man or groff fails.
    const std::vector<std::string> environment = {"LC_ALL=C.UTF-8", "MANWIDTH=80"};
    const ProgramResult formatted = RunProgram(MAN, {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page.string()},
                                               environment);
    EXPECT_EQ(formatted.status, 0) << formatted.err;
    EXPECT_EQ(formatted.err, "");

    const ProgramResult shown = RunProgram(MAN, {"-l", page.string()}, environment);
    ASSERT_EQ(shown.status, 0) << shown.err;
    for (const std::string& file : ExpectedFiles()) {
        // The icons are named once, with a wildcard for their sizes; the documents need no mention.
        if (file.starts_with("usr/share/icons/") || file.starts_with("usr/share/doc/") || file.starts_with("usr/share/man/"))
            continue;
        EXPECT_NE(shown.out.find("/" + file), std::string::npos) << file << " missing from the manual page";
    }
    EXPECT_NE(shown.out.find(std::string("/usr/share/icons/hicolor/*/apps/") + AppId + ".png"), std::string::npos);
    EXPECT_NE(shown.out.find("tuvralin " PROJECT_VERSION), std::string::npos) << "the footer names the version";
}

// The words of a text, so that line breaks and indentation do not count.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;)
        if (word != ".")  // a blank line inside a copyright file's paragraph
            words.push_back(word);
    return words;
}

TEST(InstalledTreeTest, CopyrightIsMachineReadableAndGrantsTheLicenseOfTheLicenseFile)
{
    const InstalledTree tree;
    ASSERT_TRUE(tree.Ok()) << tree.Error();
    const std::string copyright = ReadText(tree.Path("usr/share/doc/tuvralin/copyright"));
    const std::string license = ReadText(LICENSE_FILE);

    EXPECT_TRUE(copyright.starts_with("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    EXPECT_NE(copyright.find("\nFiles: *\nCopyright: 2026 Tuvralin maintainers\nLicense: MIT\n"), std::string::npos)
        << copyright;
    EXPECT_TRUE(license.starts_with("MIT License\n\nCopyright (c) 2026 Tuvralin maintainers\n")) << license;

    // The licence's own text, from "Permission is hereby granted" on, word for word in both.
    const std::string grant = "Permission is hereby granted";
    const std::string::size_type inCopyright = copyright.find("\nLicense: MIT\n " + grant);
    const std::string::size_type inLicense = license.find(grant);
    ASSERT_NE(inCopyright, std::string::npos) << "no stand-alone MIT paragraph";
    ASSERT_NE(inLicense, std::string::npos);
    EXPECT_EQ(Words(copyright.substr(copyright.find(grant, inCopyright))), Words(license.substr(inLicense)));
}

} // namespace
