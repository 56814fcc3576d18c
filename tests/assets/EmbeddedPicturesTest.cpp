// The program carries its pictures inside itself and reads no file at run time, so what is
// embedded must be the committed files byte for byte, decoded to exactly the pixels any other
// reader sees in them, and the scene must show them as they are: the walker taking each
// picture's size, and its opaque backdrop hiding the ladder.

#include "Animation.h"
#include "EmbeddedFiles.h"
#include "EmbeddedPictures.h"
#include "Scene.h"
#include "SceneFixtures.h"
#include "SceneTicks.h"

#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tuvralin {
namespace {

const char* const Names[] = {"ladder", "walk-a", "walk-b", "climb-a", "climb-b", "stand", "fly-a", "fly-b", "fly-c",
                             "coffin"};

std::vector<std::uint8_t> ReadCommitted(const std::string& name)
{
    std::ifstream file(ASSETS_DIR "/" + name + ".bmp", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The committed file as Qt's own BMP reader sees it.
PixelBuffer ReadWithQt(const std::string& name)
{
    const QImage image =
        QImage(QString::fromStdString(ASSETS_DIR "/" + name + ".bmp")).convertToFormat(QImage::Format_RGB32);
    PixelBuffer pixels({image.width(), image.height()});
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            pixels.Set(x, y, image.pixel(x, y));
    return pixels;
}

TEST(EmbeddedPicturesTest, EmbeddedDataIsTheCommittedFiles)
{
    const auto files = EmbeddedFiles();
    ASSERT_EQ(files.size(), std::size(Names));
    for (const std::string name : Names) {
        const auto committed = ReadCommitted(name);
        ASSERT_FALSE(committed.empty()) << name;
        const auto file = std::find_if(files.begin(), files.end(), [&name](const EmbeddedFile& f) { return f.name == name; });
        ASSERT_NE(file, files.end()) << name;
        EXPECT_TRUE(std::equal(file->bytes.begin(), file->bytes.end(), committed.begin(), committed.end())) << name;
    }
}

TEST(EmbeddedPicturesTest, EachHolderKeepsItsPictureAsAnyReaderSeesIt)
{
    const ScenePictures pictures = EmbeddedPictures();
    const struct {
        Holder holder;
        const char* file;
    } holders[] = {
        {Holder::Image2, "walk-b"}, {Holder::Image3, "walk-a"}, {Holder::Image5, "climb-a"},
        {Holder::Image6, "climb-b"}, {Holder::Image7, "stand"}, {Holder::Image8, "fly-a"},
        {Holder::Image9, "fly-b"},   {Holder::Image10, "fly-c"}, {Holder::Image11, "coffin"},
    };
    for (const auto& entry : holders)
        EXPECT_TRUE(pictures.Holder(entry.holder) == ReadWithQt(entry.file)) << entry.file;
    EXPECT_TRUE(pictures.ladder == ReadWithQt("ladder"));
}

class RealPicturesTest : public ::testing::Test {
protected:
    RealPicturesTest() { animation.StartUp(); }
    void RunTo(int tick)
    {
        for (; ticks < tick; ++ticks)
            RunTicks(animation, scene, 1);
    }

    fixtures::StrokeLabelPainter label;
    Scene scene{EmbeddedPictures(), label};
    Animation animation{scene};
    int ticks = 0;
};

TEST_F(RealPicturesTest, WalkerSizeFollowsItsPicture)
{
    const struct {
        int tick;
        Size twips;
    } rows[] = {
        {0, {1095, 1935}},  {10, {1095, 1935}}, {11, {1170, 1890}}, {15, {1155, 1890}},
        {65, {1185, 1875}}, {69, {1200, 1875}}, {94, {1170, 1875}}, {101, {2250, 1515}},
        {107, {2265, 1515}}, {113, {2265, 1500}}, {161, {3375, 1200}}, {212, {1170, 1890}},
    };
    for (const auto& row : rows) {
        RunTo(row.tick);
        EXPECT_EQ(scene.Image4Twips().Extent(), row.twips) << "tick " << row.tick;
    }
}

TEST_F(RealPicturesTest, ClimbingWalkersBackdropHidesTheLadder)
{
    for (int tick : {66, 70, 80, 90}) {
        RunTo(tick);
        const Rect walker = scene.Image4Area();
        ASSERT_TRUE(walker.Intersects(Scene::Image1Area())) << "tick " << tick;
        // Just moved, so just repainted: the walker's whole rectangle is its picture, pixel for
        // pixel, backdrop included; no rail or rung shows through.
        EXPECT_TRUE(scene.Surface().Copy(walker) == *scene.Image4Picture()) << "tick " << tick;
    }
}

} // namespace
} // namespace tuvralin
