#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

// Grabs the output `shots` times, `every` ms apart, and expects the client area `client` (device
// pixels) in each to be exactly the frame after some tick of the real scene ticked beside it at
// `ratio`, and the last grab to show a later tick than the first. A grab that shows no tick's
// frame is saved as NAME-shotN.png, the closest frame beside it, and fails the test.
void ExpectWholeTickShots(const std::function<QImage()>& grab, const QRect& client, double ratio,
                          const QElapsedTimer& running, int shots, int every, const QString& name);
