#include "Form1.h"

#include "SceneView.h"

#include <QExposeEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QWindow>

#include <exception>

namespace {

// Where the client area is designed to stand on the screen: 2025, 2115 twips.
constexpr QPoint DesignedClientPlace{135, 141};

} // namespace

Form1::Form1(ScenePictures pictures, QWidget* parent)
    : QMainWindow(parent)
    , scene_(std::move(pictures))
{
    setWindowTitle(QStringLiteral("Тувралин"));
    // One item with nothing under it; choosing it does nothing.
    menuBar()->addAction(QStringLiteral("Зарбик"));

    view_ = new SceneView(scene_, this);
    setCentralWidget(view_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // A desktop repaint (window uncovered or restored) arrives as an expose of the native window.
    winId();
    windowHandle()->installEventFilter(this);
    PlaceAtDesignedPosition();

    Load();

    timer1_.setTimerType(Qt::PreciseTimer);
    timer1_.setInterval(30);
    connect(&timer1_, &QTimer::timeout, this, &Form1::RunTick);
    timer1_.start();
}

void Form1::Load() { animation_.StartUp(); }

void Form1::RunTick()
{
    QString failure;
    try {
        animation_.Tick();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (!failure.isNull()) {
        timer1_.stop();
        emit tickFailed(failure);
        return;
    }
    view_->update(scene_.Repaint());
}

void Form1::PlaceAtDesignedPosition()
{
    // Only X11 lets a program place its own window.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const int menuHeight = menuBar()->sizeHint().height();
    // The geometry of a window excludes its frame: this puts the client area itself in place.
    setGeometry(QRect(DesignedClientPlace - QPoint(0, menuHeight), sizeHint()));
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        const QRegion exposed = static_cast<QExposeEvent*>(event)->region();
        QT_WARNING_POP
        // The desktop's repaint shows background and elements only: the scenery shapes are not
        // kept, so they vanish there until the next tick draws them.
        const QRegion area = exposed.translated(-view_->mapTo(this, QPoint(0, 0)));
        scene_.RepaintArea(area);
        view_->update(area & view_->rect());
    }
    return QMainWindow::eventFilter(watched, event);
}
