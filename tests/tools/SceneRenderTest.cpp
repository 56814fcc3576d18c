// scene-render is how frames for the README and the benchmarks are made: its PNG must be the
// client area exactly as the window shows it, and a failed run must never leave a file that
// looks like a frame.

#include "RunProgram.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Runs scene-render with no extra environment and returns its status and both output streams.
ProgramResult Render(const std::vector<std::string>& arguments) { return RunProgram(SCENE_RENDER, arguments); }

TEST(SceneRenderTest, WritesTheClientAreaAfterTheGivenTicks)
{
    // Each test writes into its own temporary directory, which is removed along with it.
    QTemporaryDir dir;
    const std::string first = dir.filePath(QStringLiteral("first.png")).toStdString();
    const std::string walking = dir.filePath(QStringLiteral("walking.png")).toStdString();
    ASSERT_EQ(Render({"--ticks", "0", "--out", first}).status, 0);
    // The same options given in the other order must be accepted too.
    ASSERT_EQ(Render({"--out", walking, "--ticks", "30"}).status, 0);

    const QImage shown(QString::fromStdString(first));
    const QImage later(QString::fromStdString(walking));
    // Both frames have the same client-area size, 747x527, whatever the tick count.
    ASSERT_EQ(shown.size(), QSize(747, 527));
    ASSERT_EQ(later.size(), QSize(747, 527));
    // At (400,508) the background grey shows before any tick, and a shape drawn in black shows
    // after 30 ticks.
    EXPECT_EQ(shown.pixel(400, 508), qRgb(192, 192, 192)) << "no shapes before the first tick";
    EXPECT_EQ(later.pixel(400, 508), qRgb(0, 0, 0)) << "shapes drawn by the ticks";
    EXPECT_NE(shown, later);
}

TEST(SceneRenderTest, ScaleEnlargesWithSharpPixels)
{
    QTemporaryDir dir;
    const std::string plain = dir.filePath(QStringLiteral("plain.png")).toStdString();
    const std::string big = dir.filePath(QStringLiteral("big.png")).toStdString();
    ASSERT_EQ(Render({"--ticks", "80", "--out", plain}).status, 0);
    // --scale 3 must equal nearest-neighbour enlargement of the unscaled frame: each pixel becomes
    // an exact 3x3 block with no blending.
    ASSERT_EQ(Render({"--ticks", "80", "--out", big, "--scale", "3"}).status, 0);
    const QImage one(QString::fromStdString(plain));
    const QImage three(QString::fromStdString(big));
    ASSERT_EQ(three.size(), one.size() * 3);
    EXPECT_EQ(three, one.scaled(one.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

TEST(SceneRenderTest, BadArgumentsGetOneLineAndUsageAndStatusTwo)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;  // the first line, after "scene-render: "
    };
    const std::vector<Case> cases = {
        {{}, "missing --ticks"},
        {{"--ticks", "5"}, "missing --out"},
        {{"--out", "x.png"}, "missing --ticks"},
        {{"--ticks", "five", "--out", "x.png"}, "--ticks is not a number: 'five'"},
        {{"--ticks", "-1", "--out", "x.png"}, "--ticks must not be negative: -1"},
        {{"--ticks", "100000000000", "--out", "x.png"}, "--ticks is out of range"},
        {{"--ticks", "5", "--out"}, "--out needs a value"},
        {{"--ticks", "5", "--out", "x.png", "--scale", "0"}, "--scale must be at least 1"},
        {{"--ticks", "5", "--out", "x.png", "--fast"}, "unknown option: --fast"},
        {{"--ticks", "5", "--out", "x.png", "extra"}, "unexpected argument: extra"},
        // An option where a value belongs is a missing value, never the value itself.
        {{"--ticks", "--out", "x.png"}, "--ticks needs a value"},
        {{"--ticks", "5", "--out", "--scale", "2"}, "--out needs a value"},
        {{"--ticks", "5", "--ticks", "6", "--out", "x.png"}, "--ticks given twice"},
        {{"--ticks", "5", "--out", "x.png", "--out", "y.png"}, "--out given twice"},
        {{"--ticks", "5", "--out", "x.png", "--scale", "2", "--scale", "3"}, "--scale given twice"},
    };
    // Each case must exit with status 2, write nothing to stdout and put exactly two lines on
    // stderr: the reason after the program's name, then the usage.
    for (const auto& [arguments, reason] : cases) {
        const auto result = Render(arguments);
        std::string shown;
        // The arguments joined with spaces, so a failure message names the case that failed.
        for (const auto& a : arguments)
            shown += a + " ";
        EXPECT_EQ(result.status, 2) << shown;
        ASSERT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << shown << result.err;
        EXPECT_TRUE(result.err.starts_with("scene-render: " + reason)) << shown << "\n" << result.err;
        EXPECT_NE(result.err.find("\nusage: scene-render"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "") << shown;
    }
    // x.png and y.png are relative paths, so they would land in the working directory; none of the
    // runs may have written them.
    EXPECT_FALSE(QFile::exists(QStringLiteral("x.png")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("y.png")));
}

TEST(SceneRenderTest, HelpPrintsTheUsageOnStdoutAndExitsWithStatusZero)
{
    // Both spellings must print the usage to stdout alone and succeed.
    for (const std::string option : {"--help", "-h"}) {
        const auto result = Render({option});
        EXPECT_EQ(result.status, 0) << option;
        EXPECT_TRUE(result.out.starts_with("usage: scene-render --ticks N --out FILE.png")) << option << result.out;
        EXPECT_EQ(result.err, "") << option;
    }
}

// A platform that cannot start is the same one line and status 1 as a failed write, instead of
// Qt's abort with its advice to reinstall.
TEST(SceneRenderTest, APlatformThatCannotStartIsOneLineAndStatusOne)
{
    // xcb with an empty DISPLAY cannot connect, and an unknown platform name cannot load; both
    // must fail in scene-render's own words.
    const std::vector<std::vector<std::string>> environments = {
        {"QT_QPA_PLATFORM=xcb", "DISPLAY="},
        {"QT_QPA_PLATFORM=bogus"},
    };
    for (const auto& environment : environments) {
        QTemporaryDir dir;
        const std::string out = dir.filePath(QStringLiteral("x.png")).toStdString();
        const auto result = RunProgram(SCENE_RENDER, {"--ticks", "3", "--out", out}, environment);
        const std::string shown = environment.front();
        EXPECT_EQ(result.status, 1) << shown << "\n" << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << shown << "\n" << result.err;
        EXPECT_TRUE(result.err.starts_with("scene-render: cannot start: ")) << shown << "\n" << result.err;
        // The output directory must stay empty after a failed start: no file, not even a partial
        // one.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty()) << shown;
    }
}

TEST(SceneRenderTest, AnOutputThatCannotBeWrittenIsOneLineAndStatusOne)
{
    QTemporaryDir dir;
    // A path under folders that do not exist; the program must create neither them nor the file.
    const std::string missingFolder = dir.filePath(QStringLiteral("no/such/folder/x.png")).toStdString();
    const auto result = Render({"--ticks", "3", "--out", missingFolder});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(result.err.starts_with("scene-render: cannot write")) << result.err;
    // Nothing at all may appear in the directory, neither the folders nor the PNG.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

} // namespace
