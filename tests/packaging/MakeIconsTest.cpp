// The icons must read at every size from 16 to 256 pixels. They are pixel art that make-icons
// draws and that is committed in packaging/icons/: the committed files must be exactly what it
// draws, each a square of its size in the cartoon's colours on a transparent ground, the
// figure filling the square, black edges rimmed so they show on a dark panel, and the large
// sizes enlarged by whole factors so their pixels stay sharp. Bad arguments to make-icons end
// in a short error and write nothing.

#include "InstalledTree.h"
#include "RunProgram.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb Yellow = qRgb(255, 255, 0);
constexpr QRgb Blue = qRgb(0, 0, 255);
constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Gray = qRgb(192, 192, 192);

QImage LoadIcon(const QString& path)
{
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

QImage CommittedIcon(int size)
{
    return LoadIcon(QStringLiteral(ICONS_DIR "/%1.png").arg(size));
}

bool Clear(QRgb pixel)
{
    return qAlpha(pixel) == 0;
}

// The first few pixels where two icons differ, "(x,y) a / b"; transparent pixels match
// whatever colour they carry.
std::string Differences(const QImage& a, const QImage& b)
{
    std::string found;
    int count = 0;
    for (int y = 0; y < a.height() && count < 5; ++y)
        for (int x = 0; x < a.width() && count < 5; ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (p != q && !(Clear(p) && Clear(q))) {
                found += "(" + std::to_string(x) + "," + std::to_string(y) + ") " + QString::number(p, 16).toStdString() +
                         " / " + QString::number(q, 16).toStdString() + "\n";
                ++count;
            }
        }
    return found;
}

TEST(MakeIconsTest, CommittedIconsAreExactlyWhatMakeIconsDraws)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ProgramResult result = RunProgram(MAKE_ICONS, {dir.path().toStdString()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");

    QStringList expected;
    for (const int size : IconSizes)
        expected << QStringLiteral("%1.png").arg(size);
    QStringList drawn = QDir(dir.path()).entryList(QDir::Files);
    QStringList committed = QDir(QStringLiteral(ICONS_DIR)).entryList(QDir::Files);
    expected.sort();
    drawn.sort();
    committed.sort();
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(committed, expected) << "packaging/icons/ holds the icons and nothing else";

    for (const int size : IconSizes) {
        const QImage made = LoadIcon(dir.filePath(QStringLiteral("%1.png").arg(size)));
        const QImage kept = CommittedIcon(size);
        ASSERT_EQ(made.size(), kept.size()) << size;
        EXPECT_EQ(Differences(made, kept), "") << "icon " << size << ": run make-icons packaging/icons and commit";
    }
}

class CommittedIconTest : public testing::TestWithParam<int> {};

TEST_P(CommittedIconTest, IsASquareOfItsSizeInTheCartoonsColoursOnAClearGround)
{
    const int size = GetParam();
    const QImage icon = CommittedIcon(size);
    ASSERT_EQ(icon.size(), QSize(size, size));
    const std::set<QRgb> palette = {Black, Yellow, Blue, Red, White, Gray};
    int wrong = 0;
    int clear = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = icon.pixel(x, y);
            clear += Clear(pixel) ? 1 : 0;
            const bool right = Clear(pixel) || (qAlpha(pixel) == 255 && palette.contains(pixel));
            if (!right && ++wrong <= 5)
                ADD_FAILURE() << "(" << x << "," << y << ") is " << std::hex << pixel;
        }
    // No backdrop filling the square: the panel shows through round the figure.
    EXPECT_GT(clear, 0) << "no transparent ground";
}

// A sliver of a figure does not read: the figure spans at least three quarters of the square
// both ways, and its face and tunic are big enough to see.
TEST_P(CommittedIconTest, FigureFillsTheSquareWithAFaceAndATunic)
{
    const int size = GetParam();
    const QImage icon = CommittedIcon(size);
    ASSERT_EQ(icon.size(), QSize(size, size));
    QRect figure;
    std::map<QRgb, int> counts;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (!Clear(icon.pixel(x, y))) {
                figure |= QRect(x, y, 1, 1);
                ++counts[icon.pixel(x, y)];
            }
    EXPECT_GE(figure.width() * 4, size * 3) << "figure " << figure.width() << " wide";
    EXPECT_GE(figure.height() * 4, size * 3) << "figure " << figure.height() << " high";
    const int area = size * size;
    EXPECT_GE(counts[Yellow] * 6, area) << "the face, a sixth of the square or more";
    EXPECT_GE(counts[Blue] * 8, area) << "the tunic, an eighth of the square or more";
    EXPECT_GE(counts[Black] * 10, area) << "hair and outline";
}

// Black hair and outlines vanish on a dark panel unless the backdrop's gray rims them: no black
// pixel may touch the transparent ground, not even at a corner.
TEST_P(CommittedIconTest, BlackNeverTouchesTheTransparentGround)
{
    const int size = GetParam();
    const QImage icon = CommittedIcon(size);
    ASSERT_EQ(icon.size(), QSize(size, size));
    int wrong = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            if (icon.pixel(x, y) != Black)
                continue;
            for (int v = y - 1; v <= y + 1; ++v)
                for (int u = x - 1; u <= x + 1; ++u)
                    if (icon.valid(u, v) && Clear(icon.pixel(u, v)) && ++wrong <= 5)
                        ADD_FAILURE() << "black (" << x << "," << y << ") beside clear (" << u << "," << v << ")";
        }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CommittedIconTest, testing::ValuesIn(IconSizes));

// 128 and 256 pixels are the 64-pixel art enlarged two and four times: every block of the
// enlargement is one pixel of the art, so nothing is blurred or resampled.
TEST(CommittedIconTest, LargeSizesAreTheSixtyFourPixelArtInSharpSquareBlocks)
{
    const QImage art = CommittedIcon(64);
    ASSERT_EQ(art.size(), QSize(64, 64));
    for (const int size : {128, 256}) {
        const QImage icon = CommittedIcon(size);
        ASSERT_EQ(icon.size(), QSize(size, size));
        const int factor = size / 64;
        int wrong = 0;
        for (int y = 0; y < size && wrong < 5; ++y)
            for (int x = 0; x < size && wrong < 5; ++x) {
                const QRgb expected = art.pixel(x / factor, y / factor);
                const QRgb pixel = icon.pixel(x, y);
                if (pixel != expected && !(Clear(pixel) && Clear(expected))) {
                    ++wrong;
                    ADD_FAILURE() << "icon " << size << " (" << x << "," << y << ") is " << std::hex << pixel
                                  << ", the art's pixel is " << expected;
                }
            }
    }
}

TEST(MakeIconsTest, BadArgumentsAndUnwritableFoldersGetOneLineAndWriteNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.filePath(QStringLiteral("file")).toStdString();
    {
        QFile plain(QString::fromStdString(file));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.write("not a folder\n");
    }
    const std::string out = dir.filePath(QStringLiteral("out")).toStdString();

    struct Case {
        std::vector<std::string> arguments;
        int status;  // 2 also prints the usage line
    };
    const std::vector<Case> cases = {
        {{}, 2},
        {{out, "extra"}, 2},
        {{""}, 2},
        {{"-x"}, 2},
        {{"--size=16"}, 2},
        {{file}, 1},
        {{file + "/icons"}, 1},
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
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("file")})
            << shown << "wrote something";
    }
    // The same tool with a good folder, even one still to be made, does draw the icons.
    const std::string nested = out + "/icons";
    EXPECT_EQ(RunProgram(MAKE_ICONS, {nested}).status, 0);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(nested + "/16.png")));
}

} // namespace
