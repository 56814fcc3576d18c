#include "ReferenceScene.h"

#include "DeviceFrame.h"
#include "EmbeddedPictures.h"
#include "Form1.h"

ReferenceScene::ReferenceScene() { Restart(0); }

ReferenceScene::~ReferenceScene() = default;

void ReferenceScene::Restart(long ticks)
{
    form_ = std::make_unique<Form1>(EmbeddedPictures());
    form_->Timer1().stop();
    for (ticks_ = 0; ticks_ < ticks; ++ticks_)
        form_->RunTick();
}

QImage ReferenceScene::Frame(qreal ratio) const
{
    DeviceFrame frame(form_->SceneElements());
    frame.SetRatio(ratio);
    return frame.Image().copy();
}

bool ReferenceScene::Shows(const QImage& seen, qreal ratio) const
{
    const QImage frame = Frame(ratio);
    if (frame.size() != seen.size())
        return false;
    // Through the seen picture's format both ways, so that a 16-bit screen compares exactly.
    return frame.convertToFormat(seen.format()).convertToFormat(QImage::Format_RGB32) ==
           seen.convertToFormat(QImage::Format_RGB32);
}

long ReferenceScene::Find(const QImage& seen, qreal ratio, long last)
{
    const long start = ticks_;
    for (;;) {
        if (Shows(seen, ratio))
            return ticks_;
        if (ticks_ >= last)
            break;
        form_->RunTick();
        ++ticks_;
    }
    Restart(start);
    return -1;
}
