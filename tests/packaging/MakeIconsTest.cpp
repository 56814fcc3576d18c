// make-icons draws the icons at build time. A mistake there blurs or misplaces every icon, and
// bad arguments must end in a short error, never a crash or a half-written file.

#include "RunProgram.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

const std::map<char, QRgb> Colours = {
    {'.', qRgb(192, 192, 192)}, {'K', qRgb(0, 0, 0)},     {'Y', qRgb(255, 255, 0)},
    {'T', qRgb(0, 0, 255)},     {'R', qRgb(255, 0, 0)},   {'W', qRgb(255, 255, 255)},
};

// A picture from rows of colour letters, saved as a 24-bit BMP like the cartoon's.
std::string SavePicture(const QTemporaryDir& dir, const std::vector<std::string>& rows)
{
    QImage picture(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, Colours.at(rows[y][x]));
    const QString path = dir.filePath(QStringLiteral("picture.bmp"));
    EXPECT_TRUE(picture.save(path, "BMP"));
    return path.toStdString();
}

QImage MakeIcon(const QTemporaryDir& dir, const std::string& picture, int size)
{
    const QString out = dir.filePath(QStringLiteral("icon.png"));
    const ProgramResult result = RunProgram(MAKE_ICONS, {picture, std::to_string(size), out.toStdString()});
    EXPECT_EQ(result.status, 0) << result.err;
    return QImage(out).convertToFormat(QImage::Format_ARGB32);
}

TEST(MakeIconsTest, EnlargesTheFigureByTheLargestWholeFactorAndCentresIt)
{
    QTemporaryDir dir;
    // A 2 × 3 figure inside its backdrop; its backdrop hole must come out transparent too.
    const std::string picture = SavePicture(dir, {
        "......",
        "..KY..",
        "...T..",
        "..YR..",
        "......",
    });
    const QImage icon = MakeIcon(dir, picture, 16);
    ASSERT_EQ(icon.size(), QSize(16, 16));
    // 16 / 3 = 5 times: 10 × 15 pixels, at (3, 0).
    const std::vector<std::string> figure = {"KY", ".T", "YR"};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int u = (x - 3) / 5;
            const int v = y / 5;
            const bool inside = x >= 3 && x < 13 && y < 15;
            const char letter = inside ? figure[v][u] : '.';
            const QRgb expected = letter == '.' ? qRgba(0, 0, 0, 0) : Colours.at(letter);
            ASSERT_EQ(icon.pixel(x, y), expected) << "(" << x << "," << y << ")";
        }
    }
}

TEST(MakeIconsTest, ShrinksABigFigureBlockByBlockKeepingTheOutline)
{
    // Each case is one 3 × 3 block of a figure 33 pixels wide, which 16 pixels shrink 3 times.
    struct Block {
        const char* rows[3];
        char expected;
        const char* why;
    };
    const std::vector<Block> blocks = {
        {{"YYY", "YYY", "YYY"}, 'Y', "one colour"},
        {{"KKK", "YYY", "YYY"}, 'K', "an outline line crosses it"},
        {{"K..", ".K.", "..K"}, 'K', "a slanting outline crosses it"},
        {{"KK.", "YYY", "YYY"}, 'Y', "too little outline: the most colour"},
        {{"TTT", "TTY", "YY."}, 'T', "the most colour"},
        {{"YYY", "Y..", "..."}, '.', "mostly backdrop"},
        {{"TTT", "TKY", "YYY"}, 'T', "a tie goes to the darker colour"},
        {{"YYY", "Y.K", "..."}, 'Y', "a tie with the backdrop goes to the figure"},
        {{"...", "...", "..."}, '.', "a gap in the figure"},
        {{"RRW", "RRW", "RRW"}, 'R', "the most colour"},
        {{"TTT", "TTT", "TTT"}, 'T', "one colour"},
    };
    std::vector<std::string> rows(3);
    for (const Block& block : blocks)
        for (int row = 0; row < 3; ++row)
            rows[row] += block.rows[row];
    QTemporaryDir dir;
    const QImage icon = MakeIcon(dir, SavePicture(dir, rows), 16);
    ASSERT_EQ(icon.size(), QSize(16, 16));

    // 11 × 1 pixels, centred at (2, 7); all else transparent.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool inside = y == 7 && x >= 2 && x < 13;
            const Block* block = inside ? &blocks[x - 2] : nullptr;
            const char letter = block ? block->expected : '.';
            const QRgb expected = letter == '.' ? qRgba(0, 0, 0, 0) : Colours.at(letter);
            EXPECT_EQ(icon.pixel(x, y), expected) << "(" << x << "," << y << ") " << (block ? block->why : "outside");
        }
    }
}

TEST(MakeIconsTest, BadArgumentsAndUnusableFilesGetOneLineAndNoIcon)
{
    QTemporaryDir dir;
    const std::string picture = SavePicture(dir, {"...", ".K.", "..."});
    const std::string empty = dir.filePath(QStringLiteral("empty.bmp")).toStdString();
    {
        QImage blank(4, 4, QImage::Format_RGB888);
        blank.fill(Colours.at('.'));
        ASSERT_TRUE(blank.save(QString::fromStdString(empty), "BMP"));
    }
    const std::string text = dir.filePath(QStringLiteral("notes.bmp")).toStdString();
    {
        QFile file(QString::fromStdString(text));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture\n");
    }
    const std::string out = dir.filePath(QStringLiteral("icon.png")).toStdString();
    const std::string nowhere = dir.filePath(QStringLiteral("no/such/folder/icon.png")).toStdString();

    struct Case {
        std::vector<std::string> arguments;
        int status;  // 2 also prints the usage line
    };
    const std::vector<Case> cases = {
        {{}, 2},
        {{picture, "48"}, 2},
        {{picture, "48", out, "extra"}, 2},
        {{picture, "forty", out}, 2},
        {{picture, "-48", out}, 2},
        {{picture, "8", out}, 2},
        {{picture, "4096", out}, 2},
        {{picture, "99999999999999999999", out}, 2},
        {{"", "48", out}, 2},
        {{picture, "48", ""}, 2},
        {{dir.filePath(QStringLiteral("missing.bmp")).toStdString(), "48", out}, 1},
        {{text, "48", out}, 1},
        {{empty, "48", out}, 1},
        {{picture, "48", nowhere}, 1},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& argument : c.arguments)
            shown += "'" + argument + "' ";
        const ProgramResult result = RunProgram(MAKE_ICONS, c.arguments);
        EXPECT_EQ(result.status, c.status) << shown << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), c.status == 2 ? 2 : 1) << shown << result.err;
        EXPECT_TRUE(result.err.starts_with("make-icons: ")) << shown << result.err;
        EXPECT_EQ(result.out, "") << shown;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(out))) << shown;
    }
    // The same picture and a good size do make the icon.
    EXPECT_EQ(RunProgram(MAKE_ICONS, {picture, "48", out}).status, 0);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(out)));
}

} // namespace
