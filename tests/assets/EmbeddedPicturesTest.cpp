// The program carries its pictures inside itself and reads no file at run time, so what is
// embedded must be the committed files byte for byte, and the window must show them as they
// are: the walker taking each picture's size, and its opaque backdrop hiding the ladder.

#include "EmbeddedPictures.h"
#include "Form1.h"
#include "Scene.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using tuvralin::Holder;

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(EmbeddedPicturesTest, EmbeddedDataIsTheCommittedFiles)
{
    for (const char* name : {"ladder", "walk-a", "walk-b", "climb-a", "climb-b", "stand", "fly-a", "fly-b", "fly-c",
                             "coffin"}) {
        const QByteArray embedded = ReadAll(QStringLiteral(":/assets/%1.bmp").arg(QLatin1String(name)));
        const QByteArray committed = ReadAll(QStringLiteral(ASSETS_DIR "/%1.bmp").arg(QLatin1String(name)));
        ASSERT_FALSE(committed.isEmpty()) << name;
        EXPECT_EQ(embedded, committed) << name;
    }
}

TEST(EmbeddedPicturesTest, EachHolderKeepsItsPicture)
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
    for (const auto& entry : holders) {
        const QImage file = QImage(QStringLiteral(ASSETS_DIR "/%1.bmp").arg(QLatin1String(entry.file)))
                                .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(pictures.Holder(entry.holder), file) << entry.file;
    }
    EXPECT_EQ(pictures.ladder, QImage(QStringLiteral(ASSETS_DIR "/ladder.bmp")).convertToFormat(QImage::Format_RGB32));
}

class RealPicturesTest : public ::testing::Test {
protected:
    RealPicturesTest() { form.Pacer().Stop(); }
    void RunTo(int tick)
    {
        while (ticks < tick) {
            form.RunTick();
            ++ticks;
        }
    }
    Form1 form{EmbeddedPictures()};
    int ticks = 0;
};

TEST_F(RealPicturesTest, WalkerSizeFollowsItsPicture)
{
    const struct {
        int tick;
        QSize twips;
    } rows[] = {
        {0, {1095, 1935}},  {10, {1095, 1935}}, {11, {1170, 1890}}, {15, {1155, 1890}},
        {65, {1185, 1875}}, {69, {1200, 1875}}, {94, {1170, 1875}}, {101, {2250, 1515}},
        {107, {2265, 1515}}, {113, {2265, 1500}}, {161, {3375, 1200}}, {212, {1170, 1890}},
    };
    for (const auto& row : rows) {
        RunTo(row.tick);
        EXPECT_EQ(form.SceneElements().Image4Twips().size(), row.twips) << "tick " << row.tick;
    }
}

TEST_F(RealPicturesTest, ClimbingWalkersBackdropHidesTheLadder)
{
    const Scene& scene = form.SceneElements();
    for (int tick : {66, 70, 80, 90}) {
        RunTo(tick);
        const QRect walker = scene.Image4Area();
        ASSERT_TRUE(walker.intersects(Scene::Image1Area())) << "tick " << tick;
        // Just moved, so just repainted: the walker's whole rectangle is its picture, pixel for
        // pixel, backdrop included; no rail or rung shows through.
        EXPECT_EQ(scene.Surface().copy(walker), scene.Image4Picture()->convertToFormat(scene.Surface().format()))
            << "tick " << tick;
    }
}

} // namespace
