// What `cmake --install` puts on a machine: the program, its desktop entry, its icons and its
// metainfo, nothing else, each valid and naming the others correctly.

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
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string DesktopFile = std::string("usr/share/applications/") + AppId + ".desktop";
const std::string MetainfoFile = std::string("usr/share/metainfo/") + AppId + ".metainfo.xml";
constexpr QRgb Backdrop = qRgb(192, 192, 192);

std::string IconFile(int size)
{
    const std::string n = std::to_string(size);
    return "usr/share/icons/hicolor/" + n + "x" + n + "/apps/" + AppId + ".png";
}

TEST(InstalledTreeTest, HoldsTheProgramEntryIconsAndMetainfoAndNothingElse)
{
    const InstalledTree tree;
    ASSERT_TRUE(tree.Ok()) << tree.Error();
    EXPECT_EQ(tree.Files(), ExpectedFiles());
    const auto permissions = fs::status(tree.Path("usr/bin/tuvralin")).permissions();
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
    EXPECT_TRUE(fs::is_regular_file(tree.Path("usr/bin/" + entry.at("Exec"))));
    for (const int size : {48, 128, 256})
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

// The standing man of the cartoon, whose figure the icons show.
struct Art {
    QImage picture;
    QRect figure;  // the part that is not backdrop
};

Art StandingMan()
{
    Art art{QImage(QStringLiteral(STAND_BMP)).convertToFormat(QImage::Format_RGB32), {}};
    for (int y = 0; y < art.picture.height(); ++y)
        for (int x = 0; x < art.picture.width(); ++x)
            if (art.picture.pixel(x, y) != Backdrop)
                art.figure |= QRect(x, y, 1, 1);
    return art;
}

class InstalledIconTest : public testing::TestWithParam<int> {};

// Crisp: each icon pixel is one pixel of the art, or a block of the art's pixels when the art
// is too big for the icon, placed by a whole factor and centred; the backdrop is transparent.
TEST_P(InstalledIconTest, IsTheStandingManScaledByAWholeFactorAndCentred)
{
    const int size = GetParam();
    const InstalledTree tree;
    ASSERT_TRUE(tree.Ok()) << tree.Error();
    const Art art = StandingMan();
    ASSERT_FALSE(art.figure.isEmpty());

    const QImage file(QString::fromStdString(tree.Path(IconFile(size)).string()));
    ASSERT_EQ(file.size(), QSize(size, size));
    ASSERT_TRUE(file.hasAlphaChannel());
    const QImage icon = file.convertToFormat(QImage::Format_ARGB32);

    const int longest = std::max(art.figure.width(), art.figure.height());
    const int grow = longest <= size ? size / longest : 1;
    const int shrink = longest <= size ? 1 : (longest + size - 1) / size;
    const QSize shown((art.figure.width() + shrink - 1) / shrink * grow,
                      (art.figure.height() + shrink - 1) / shrink * grow);
    const QRect place(QPoint((size - shown.width()) / 2, (size - shown.height()) / 2), shown);
    EXPECT_GE(shown.height() * 10, size * 8) << "the man fills the height of the icon";

    std::set<QRgb> artColours;
    for (int y = 0; y < art.picture.height(); ++y)
        for (int x = 0; x < art.picture.width(); ++x)
            artColours.insert(art.picture.pixel(x, y));
    artColours.erase(Backdrop);

    int wrong = 0;
    for (int y = 0; y < size && wrong < 5; ++y) {
        for (int x = 0; x < size && wrong < 5; ++x) {
            const QRgb pixel = icon.pixel(x, y);
            const bool clear = qAlpha(pixel) == 0;
            bool right = clear || (qAlpha(pixel) == 255 && artColours.contains(pixel));
            if (!place.contains(x, y)) {
                right = clear;
            } else {
                // The art's pixels that this icon pixel stands for.
                const int left = art.figure.left() + (x - place.left()) / grow * shrink;
                const int top = art.figure.top() + (y - place.top()) / grow * shrink;
                bool found = false;
                for (int v = top; v < top + shrink; ++v)
                    for (int u = left; u < left + shrink; ++u) {
                        const QRgb source = art.picture.valid(u, v) ? art.picture.pixel(u, v) : Backdrop;
                        found = found || (source == Backdrop ? clear : source == pixel);
                    }
                right = right && found;
            }
            if (!right) {
                ++wrong;
                ADD_FAILURE() << "icon " << size << " pixel (" << x << "," << y << ") is " << std::hex << pixel;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, InstalledIconTest, testing::Values(48, 128, 256));

} // namespace
