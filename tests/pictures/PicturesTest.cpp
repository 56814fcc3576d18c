/*
 * Checks the committed BMP pictures and the tool that draws them. ReadBytes and Field read raw
 * little-endian header fields, and Decode turns the pixel bytes into a top-row-first Picture. The
 * parameterised CommittedPicture tests use these to check each file's fixed 24-bit uncompressed
 * layout, its zero row padding, its exact colour set and that Qt reads the same pixels. The
 * DrawTool fixture runs the drawing tool through the shell in a per-test scratch folder, capturing
 * its exit status and stderr lines. The last tests measure what the art shows: ladder rungs, black
 * outlines, bounding boxes and the poses.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The defaulted three-way comparison orders by red, then green, then blue, which std::set<Rgb>
// needs; it also gives the == and != used on pixels.
struct Rgb {
    int red;
    int green;
    int blue;
    auto operator<=>(const Rgb&) const = default;
};

constexpr Rgb backdrop{192, 192, 192};
constexpr Rgb outline{0, 0, 0};
constexpr Rgb skin{255, 255, 0};
constexpr Rgb tunic{0, 0, 255};
constexpr Rgb red{255, 0, 0};
constexpr Rgb white{255, 255, 255};

// Formats a colour for failure messages, e.g. red gives "(255,0,0)".
std::string Name(Rgb c)
{
    return "(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + ")";
}

// One committed file with the size its header must declare.
struct PictureCase {
    const char* file;
    int width;
    int height;
    std::set<Rgb> colours;  // exactly the colours it must use
};

std::vector<PictureCase> Cases()
{
    const std::set<Rgb> man{backdrop, outline, skin, tunic};
    return {
        {"ladder.bmp", 70, 384, {backdrop, red, white}},
        {"walk-a.bmp", 78, 126, man},
        {"walk-b.bmp", 77, 126, man},
        {"climb-a.bmp", 80, 125, man},
        {"climb-b.bmp", 79, 125, man},
        {"stand.bmp", 78, 125, man},
        {"fly-a.bmp", 150, 101, man},
        {"fly-b.bmp", 151, 101, man},
        {"fly-c.bmp", 151, 100, man},
        {"coffin.bmp", 225, 80, {backdrop, outline, red}},
    };
}

// A file that cannot be opened yields an empty vector, which the header test then reports as
// missing or too short.
std::vector<unsigned char> ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Assembles a little-endian unsigned field by walking from its last byte down, shifting each
// earlier byte in. For example, bytes 0x46 0x00 0x00 0x00 at offset 18 give 70. bytes.at throws if
// the field runs past the end.
std::uint32_t Field(const std::vector<unsigned char>& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes.at(at + i);
    return value;
}

// Pixels top row first, read straight from the bytes so that the test does not trust a decoder.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    // Row-major with no bounds check; the index is computed in size_t so y * width cannot overflow
    // int.
    Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // Anything other than the backdrop counts as drawn, the black outline included.
    bool Drawn(int x, int y) const { return At(x, y) != backdrop; }
};

// Trusts the header's width and height and takes the pixel data to start at byte 54, three bytes
// per pixel. The header test checks that offset separately.
Picture Decode(const std::vector<unsigned char>& bytes)
{
    Picture picture;
    picture.width = static_cast<int>(Field(bytes, 18, 4));
    picture.height = static_cast<int>(Field(bytes, 22, 4));
    // Each stored row is padded up to a multiple of four bytes. For example, width 77 gives 231
    // bytes rounded to 232, and width 70 gives 210 rounded to 212.
    const std::size_t rowSize = (static_cast<std::size_t>(picture.width) * 3 + 3) / 4 * 4;
    for (int y = 0; y < picture.height; ++y) {
        // Rows are stored bottom row first, so picture row y lives in stored row height - 1 - y.
        const std::size_t row = 54 + rowSize * (picture.height - 1 - y);
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t at = row + 3 * x;
            // Each pixel is stored blue, green, red, so the bytes are read back to front.
            picture.pixels.push_back({bytes.at(at + 2), bytes.at(at + 1), bytes.at(at)});
        }
    }
    return picture;
}

Picture Load(const std::string& file) { return Decode(ReadBytes(fs::path(ASSETS_DIR) / file)); }

// Makes gtest print a case as its file name in failure output.
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.file; }

class CommittedPicture : public testing::TestWithParam<PictureCase> {};

TEST_P(CommittedPicture, HasTheFixedHeadersAndPadding)
{
    const PictureCase& c = GetParam();
    const std::vector<unsigned char> bytes = ReadBytes(fs::path(ASSETS_DIR) / c.file);
    ASSERT_GE(bytes.size(), 54u) << c.file << " is missing or too short";
    // The same padded row size as Decode, in unsigned arithmetic to match the header fields.
    const std::uint32_t rowSize = (c.width * 3 + 3) / 4 * 4;

    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // The size field must equal the real length, and that length must be the 54 header bytes plus
    // the padded rows, e.g. ladder: 54 + 212 * 384 = 81462.
    EXPECT_EQ(Field(bytes, 2, 4), bytes.size());
    EXPECT_EQ(bytes.size(), 54 + rowSize * c.height);
    EXPECT_EQ(Field(bytes, 6, 2), 0u);
    EXPECT_EQ(Field(bytes, 8, 2), 0u);
    // Pixel data follows straight after the 14-byte file header and the 40-byte info header.
    EXPECT_EQ(Field(bytes, 10, 4), 54u);
    EXPECT_EQ(Field(bytes, 14, 4), 40u);
    EXPECT_EQ(Field(bytes, 18, 4), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(Field(bytes, 22, 4), static_cast<std::uint32_t>(c.height));
    // One plane, 24 bits per pixel, no compression, and the image size equals the padded pixel
    // bytes.
    EXPECT_EQ(Field(bytes, 26, 2), 1u);
    EXPECT_EQ(Field(bytes, 28, 2), 24u);
    EXPECT_EQ(Field(bytes, 30, 4), 0u);
    EXPECT_EQ(Field(bytes, 34, 4), rowSize * c.height);
    // The resolutions and palette counts are all zero.
    for (std::size_t at : {38u, 42u, 46u, 50u})
        EXPECT_EQ(Field(bytes, at, 4), 0u) << "header field at byte " << at;

    // With a wrong length, the padding loop's unchecked indexing could run past the end; the
    // mismatch has already been reported above.
    if (bytes.size() != 54 + rowSize * c.height)
        return;
    // Bytes from width * 3 up to the padded size must be zero, e.g. width 78 gives 234 data bytes,
    // so bytes 234 and 235 of each row.
    for (int row = 0; row < c.height; ++row)
        for (std::uint32_t pad = c.width * 3; pad < rowSize; ++pad)
            ASSERT_EQ(bytes[54 + row * rowSize + pad], 0) << "padding of stored row " << row;
}

TEST_P(CommittedPicture, UsesExactlyItsColours)
{
    const PictureCase& c = GetParam();
    const Picture picture = Load(c.file);
    ASSERT_EQ(picture.pixels.size(), static_cast<std::size_t>(c.width) * c.height);
    std::set<Rgb> used;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const Rgb colour = picture.At(x, y);
            ASSERT_TRUE(c.colours.contains(colour)) << Name(colour) << " at " << x << "," << y;
            used.insert(colour);
        }
    EXPECT_EQ(used, c.colours);
}

// The window loads the pictures through Qt: it must see the same pixels that the bytes hold.
TEST_P(CommittedPicture, ReadsTheSameThroughQt)
{
    const PictureCase& c = GetParam();
    const Picture picture = Load(c.file);
    // Reads the same file through QImage, whose pixel(x, y) counts rows from the top just as
    // Picture does.
    const QImage image(QString::fromStdString((fs::path(ASSETS_DIR) / c.file).string()));
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), c.width);
    ASSERT_EQ(image.height(), c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const QRgb qt = image.pixel(x, y);
            ASSERT_EQ((Rgb{qRed(qt), qGreen(qt), qBlue(qt)}), picture.At(x, y)) << "at " << x << "," << y;
        }
}

// Test names take only letters, digits and underscores, so "walk-a.bmp" becomes "walk_a".
INSTANTIATE_TEST_SUITE_P(Assets, CommittedPicture, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<PictureCase>& param) {
                             std::string name = param.param.file;
                             name = name.substr(0, name.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// --- the drawing tool ---------------------------------------------------------------------

struct ToolRun {
    // The tool's exit code, or -1 when the shell did not exit normally.
    int status;
    std::vector<std::string> errorLines;
};

// Wraps text in single quotes for the shell; an embedded quote closes the quoting, adds an escaped
// quote and reopens, so it's becomes 'it'\''s'.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char ch : text)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

class DrawTool : public testing::Test {
protected:
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep concurrent runs apart; removing the folder first
        // clears anything left from an earlier run.
        scratch_ = fs::temp_directory_path() /
                   ("pictures_test-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
    }
    void TearDown() override { fs::remove_all(scratch_); }

    // Runs DRAW_PICTURES with each argument quoted, discards stdout, sends stderr to a scratch
    // file and reads that file back line by line.
    ToolRun Draw(const std::vector<std::string>& arguments) const
    {
        const fs::path errors = scratch_ / "stderr.txt";
        std::string command = Quote(DRAW_PICTURES);
        for (const std::string& argument : arguments)
            command += " " + Quote(argument);
        command += " >/dev/null 2>" + Quote(errors.string());
        const int raw = std::system(command.c_str());
        ToolRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}};
        std::ifstream file(errors);
        for (std::string line; std::getline(file, line);)
            run.errorLines.push_back(line);
        return run;
    }

    fs::path scratch_;
};

// Drawing into a fresh folder must succeed silently, write exactly the committed file names and
// reproduce each file byte for byte.
TEST_F(DrawTool, RedrawsEveryCommittedPictureByteForByte)
{
    const fs::path out = scratch_ / "out";
    const ToolRun run = Draw({out.string()});
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(run.errorLines.empty());

    std::set<std::string> written;
    for (const fs::directory_entry& entry : fs::directory_iterator(out))
        written.insert(entry.path().filename().string());
    std::set<std::string> expected;
    for (const PictureCase& c : Cases())
        expected.insert(c.file);
    EXPECT_EQ(written, expected);

    for (const PictureCase& c : Cases())
        EXPECT_TRUE(ReadBytes(out / c.file) == ReadBytes(fs::path(ASSETS_DIR) / c.file))
            << c.file << " differs from the committed one: run draw-pictures on assets/ and commit";
}

// Each bad command line must exit with status 2 and write exactly two lines: a message starting
// with the tool's name, then the usage line.
TEST_F(DrawTool, RejectsBadCommandLinesWithUsage)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* why;
    };
    const std::vector<Case> cases{
        {{}, "no folder"},
        {{"a", "b"}, "two folders"},
        {{""}, "empty folder name"},
        {{"--colour"}, "unknown option"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Draw(c.arguments);
        EXPECT_EQ(run.status, 2) << c.why;
        ASSERT_EQ(run.errorLines.size(), 2u) << c.why;
        // An rfind at position 0 returning 0 means the line starts with the prefix.
        EXPECT_EQ(run.errorLines[0].rfind("draw-pictures: ", 0), 0u) << c.why;
        EXPECT_EQ(run.errorLines[1], "usage: draw-pictures OUTDIR") << c.why;
    }
}

TEST_F(DrawTool, ReportsAFolderItCannotWriteTo)
{
    const fs::path file = scratch_ / "plain-file";
    // The temporary stream writes the text and closes at the end of the statement, leaving a plain
    // file where a folder is expected.
    std::ofstream(file) << "not a folder";
    // Tries both the file itself and a path beneath it; each must exit with status 1 and one error
    // line that names the path.
    for (const fs::path& target : {file, file / "below"}) {
        const ToolRun run = Draw({target.string()});
        EXPECT_EQ(run.status, 1) << target;
        ASSERT_EQ(run.errorLines.size(), 1u) << target;
        EXPECT_NE(run.errorLines[0].find(target.string()), std::string::npos) << run.errorLines[0];
    }
}

// --- what the pictures show -------------------------------------------------------------

// Vertical runs of one colour down a column: {first row, length}.
std::vector<std::pair<int, int>> Runs(const Picture& picture, int x, Rgb colour)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < picture.height; ++y)
        if (picture.At(x, y) == colour) {
            // A matching row right after the last run lengthens it, otherwise it opens a new run.
            // For example, matches at rows 0 to 4 and 36 give {0,5} and {36,1}.
            if (!runs.empty() && runs.back().first + runs.back().second == y)
                ++runs.back().second;
            else
                runs.push_back({y, 1});
        }
    return runs;
}

TEST(Ladder, HasRailsRungsAndWhiteEdges)
{
    const Picture ladder = Load("ladder.bmp");
    ASSERT_EQ(ladder.width, 70);
    const int last = ladder.height - 1;
    // For the full height, columns 0, 68 and 69 are white and columns 1, 5, 63 and 67 are red
    // rails.
    for (int y = 0; y <= last; ++y) {
        ASSERT_EQ(ladder.At(0, y), white) << "left edge, row " << y;
        ASSERT_EQ(ladder.At(68, y), white) << "right edge, row " << y;
        ASSERT_EQ(ladder.At(69, y), white) << "right edge, row " << y;
        for (int x : {1, 5, 63, 67})
            ASSERT_EQ(ladder.At(x, y), red) << "rail, column " << x << " row " << y;
    }
    // Between the rails every column shows the same rungs, then the white foot.
    for (int x = 6; x <= 62; ++x) {
        const std::vector<std::pair<int, int>> rungs = Runs(ladder, x, red);
        // Twelve rungs, each 4 to 6 rows tall, starting 32 to 36 rows apart.
        ASSERT_EQ(rungs.size(), 12u) << "column " << x;
        EXPECT_EQ(rungs.front().first, 0) << "the first rung is at the very top";
        for (std::size_t i = 0; i < rungs.size(); ++i) {
            EXPECT_GE(rungs[i].second, 4);
            EXPECT_LE(rungs[i].second, 6);
            if (i > 0) {
                EXPECT_GE(rungs[i].first - rungs[i - 1].first, 32);
                EXPECT_LE(rungs[i].first - rungs[i - 1].first, 36);
            }
        }
        // The only white in the column is one run over the last five rows. The last rung must end
        // above it yet start within the bottom 20 rows.
        EXPECT_EQ(Runs(ladder, x, white), (std::vector<std::pair<int, int>>{{last - 4, 5}})) << "column " << x;
        EXPECT_LT(rungs.back().first + rungs.back().second, last - 4 + 1) << "last rung above the white foot";
        EXPECT_GT(rungs.back().first, last - 20) << "last rung just above the bottom";
    }
}

const std::vector<std::string>& ManFiles()
{
    // Built once, so the returned reference stays valid across calls.
    static const std::vector<std::string> files{"walk-a.bmp", "walk-b.bmp", "climb-a.bmp", "climb-b.bmp",
                                                "stand.bmp",  "fly-a.bmp",  "fly-b.bmp",   "fly-c.bmp"};
    return files;
}

// Everything coloured is rimmed in black: no yellow, blue or red pixel touches the backdrop.
TEST(Art, ColouredPartsAreOutlined)
{
    std::vector<std::string> files = ManFiles();
    files.push_back("coffin.bmp");
    for (const std::string& file : files) {
        const Picture p = Load(file);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const Rgb c = p.At(x, y);
                if (c == backdrop || c == outline)
                    continue;
                // Only the four direct neighbours are checked, and neighbours outside the picture
                // are skipped, so colour may touch the picture's edge.
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx >= 0 && nx < p.width && ny >= 0 && ny < p.height) {
                        ASSERT_NE(p.At(nx, ny), backdrop) << file << ": " << Name(c) << " at " << x << "," << y;
                    }
                }
            }
    }
}

struct Box {
    int left;
    int top;
    int right;
    int bottom;
};

Box DrawnBox(const Picture& p, int fromRow = 0)
{
    // Starts inverted, so a picture with nothing drawn from fromRow down keeps right and bottom at
    // -1. fromRow limits the scan to the rows below it.
    Box box{p.width, p.height, -1, -1};
    for (int y = fromRow; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x)
            if (p.Drawn(x, y))
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
    return box;
}

// He stands on the ground and the platform, and the coffin lies on the ground: their
// pictures are placed by their bottom edge.
TEST(Art, RestsOnTheBottomEdge)
{
    for (const char* file : {"walk-a.bmp", "walk-b.bmp", "climb-a.bmp", "climb-b.bmp", "stand.bmp", "coffin.bmp"}) {
        const Picture p = Load(file);
        // The lowest drawn row must be the picture's last row.
        EXPECT_EQ(DrawnBox(p).bottom, p.height - 1) << file;
    }
}

TEST(Art, TheManFillsHisPicture)
{
    for (const std::string& file : ManFiles()) {
        const Picture p = Load(file);
        const Box box = DrawnBox(p);
        const bool flying = file.starts_with("fly");
        // Flying, the arms take turns to reach the top and the bottom.
        EXPECT_GE(box.bottom - box.top + 1, p.height * (flying ? 80 : 95) / 100) << file;
        EXPECT_GE(box.right - box.left + 1, p.width * (flying ? 85 : 60) / 100) << file;
    }
}

TEST(Art, WalkingPosesCloseAndOpenTheLegs)
{
    const Picture together = Load("walk-a.bmp");
    const Picture stride = Load("walk-b.bmp");
    // Only the last 8 rows, where the feet are: the stride's span must exceed twice the closed
    // pose's span.
    const Box a = DrawnBox(together, together.height - 8);
    const Box b = DrawnBox(stride, stride.height - 8);
    EXPECT_GT(b.right - b.left, 2 * (a.right - a.left)) << "feet apart in pose B, together in pose A";
}

// Seen from behind his left is the picture's left: the raised foot ends higher on that side.
TEST(Art, ClimbingPosesRaiseTheLeftThenTheRightLeg)
{
    struct Case {
        const char* file;
        bool leftRaised;
    };
    for (const Case& c : {Case{"climb-a.bmp", true}, Case{"climb-b.bmp", false}}) {
        const Picture p = Load(c.file);
        int lowestLeft = -1;
        int lowestRight = -1;
        // Scans the lower half, split at width / 2. As y increases, each side keeps its last drawn
        // row, which stays -1 if nothing is drawn there.
        for (int y = p.height / 2; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x)
                if (p.Drawn(x, y))
                    (x < p.width / 2 ? lowestLeft : lowestRight) = y;
        }
        const int raised = c.leftRaised ? lowestLeft : lowestRight;
        const int standing = c.leftRaised ? lowestRight : lowestLeft;
        EXPECT_EQ(standing, p.height - 1) << c.file;
        // The standing foot reaches the bottom row, and the raised one ends more than 8 rows above
        // it.
        EXPECT_LT(raised, standing - 8) << c.file;
    }
}

// Mean row of the drawn pixels in a band of columns.
double MeanRow(const Picture& p, int fromColumn, int toColumn)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = fromColumn; x < toColumn; ++x)
            if (p.Drawn(x, y)) {
                sum += y;
                ++count;
            }
    // -1 marks an empty band, which the feet check below reports.
    return count ? sum / count : -1;
}

TEST(Art, FlyingHeadFirstDownToTheLeft)
{
    for (const char* file : {"fly-a.bmp", "fly-b.bmp", "fly-c.bmp"}) {
        const Picture p = Load(file);
        // The left and right quarter bands, e.g. width 150 gives 37 columns each. Rows grow
        // downwards, so the head's mean row must lie at least 15 rows below the feet's.
        const int quarter = p.width / 4;
        const double head = MeanRow(p, 0, quarter);
        const double feet = MeanRow(p, p.width - quarter, p.width);
        ASSERT_GE(feet, 0) << file << ": nothing trails behind him";
        EXPECT_GT(head, feet + 15) << file << ": head low on the left, legs up on the right";
    }
}

TEST(Art, StandingManHoldsHisArmsOutToTheLeft)
{
    const Picture p = Load("stand.bmp");
    double tunicX = 0;
    int tunicCount = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y) == tunic) {
                tunicX += x;
                ++tunicCount;
            }
    ASSERT_GT(tunicCount, 0);
    // The tunic's mean column must lie right of centre, and the leftmost drawn pixel must lie
    // within the left quarter, e.g. before column 19 for width 78.
    EXPECT_GT(tunicX / tunicCount, p.width / 2.0) << "body on the right";
    EXPECT_LT(DrawnBox(p).left, p.width / 4) << "hands reach far out to the left";
}

}  // namespace
