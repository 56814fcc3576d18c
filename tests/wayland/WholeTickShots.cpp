/*
 * Grabs the output several times and looks up each grab's client area in one ReferenceScene kept
 * for the whole run, bounding each search by a tick worked out from how long the program has run.
 * A grab with no matching frame is saved beside its closest frame and ends the check at once.
 */
#include "WholeTickShots.h"

#include "ReferenceScene.h"

#include <QThread>

#include <gtest/gtest.h>

void ExpectWholeTickShots(const std::function<QImage()>& grab, const QRect& client, double ratio,
                          const QElapsedTimer& running, int shots, int every, const QString& name)
{
    ReferenceScene reference;
    long first = -1;
    long last = -1;
    for (int shot = 0; shot < shots; ++shot) {
        QThread::msleep(static_cast<unsigned long>(every));
        const QImage screen = grab();
        ASSERT_FALSE(screen.isNull()) << "no picture of the output";
        ASSERT_TRUE(screen.rect().contains(client)) << "the client area lies on the output";
        const QImage seen = screen.copy(client);
        // The program's start-up and the grab's own delay are far less than 100 ticks.
        const long latest = running.elapsed() / 30 + 100;
        // After 3000 ms of running the bound is 3000 / 30 + 100 = 200.
        const long tick = reference.Find(seen, ratio, latest);
        if (tick < 0) {
            const ReferenceScene::Difference closest = reference.Closest(seen, ratio, latest);
            seen.save(QStringLiteral("%1-shot%2.png").arg(name).arg(shot));
            closest.frame.save(QStringLiteral("%1-shot%2-closest.png").arg(name).arg(shot));
            // FAIL returns from this function, so first and last only ever hold matched ticks.
            FAIL() << "grab " << shot << " shows no tick's frame up to tick " << latest << "; "
                   << closest.Describe().toStdString();
        }
        if (first < 0)
            first = tick;
        last = tick;
    }
    // Only the first and last matched ticks are compared; grabs between them may go either way.
    EXPECT_GT(last, first) << "the animation reaches the screen";
}
