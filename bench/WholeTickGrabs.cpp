// Whether the screen ever shows the window half-way between two ticks, as a screenshot or a
// compositing manager would catch it: starts the real program on the display it is given, waits
// for its window, then grabs the client area as fast as the server answers for a span and counts
// the grabs that equal the real scene's frame after no tick at all. The real scene is ticked here
// beside the program, on Qt's offscreen platform, searching forward only as time goes. Prints one
// JSON object with the grabs, the half-drawn ones and the first of those.
//
// usage: bench-whole-ticks PROGRAM [--seconds S] [--compositor] [--fault-image FILE.png]
//   --compositor   a compositing manager runs on the display: waits until it owns the screen's
//                  compositing selection, then counts only from when it first shows the window,
//                  since what it shows until then is its own lag and not the program's frames.
//   --fault-image  saves the first grab that shows no whole tick, and beside it (-closest.png)
//                  the tick's frame closest to it.
// (DISPLAY names the X server; the program gets this process's environment and so its display.)

#include "ReferenceScene.h"
#include "Scene.h"
#include "X11Probe.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr QRgb Face = qRgb(192, 192, 192);
constexpr int WindowWaitMilliseconds = 30000;     // a loaded machine can take seconds to start it
constexpr int CompositorWaitMilliseconds = 10000;
constexpr int FirstShowWaitMilliseconds = 5000;
constexpr long TickMilliseconds = 30;
constexpr long TicksAhead = 100;  // how far past the clock a grab's tick is searched for

struct Options {
    QString program;
    double seconds = 10;
    bool compositor = false;
    QString faultImage;
};

int Usage(const std::string& problem)
{
    std::fprintf(stderr,
                 "bench-whole-ticks: %s (usage: bench-whole-ticks PROGRAM [--seconds S] [--compositor] "
                 "[--fault-image FILE.png])\n",
                 problem.c_str());
    return 2;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "bench-whole-ticks: %s\n", message.c_str());
    return 1;
}

bool ParseSeconds(const char* text, double& seconds)
{
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || errno != 0 || !std::isfinite(value) || value < 0.5 || value > 3600)
        return false;
    seconds = value;
    return true;
}

// Empty `problem` when the arguments are fine.
std::string Parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--compositor") {
            options.compositor = true;
        } else if (argument == "--fault-image") {
            if (i + 1 >= argc || !*argv[i + 1])
                return "--fault-image takes a file name";
            options.faultImage = QString::fromLocal8Bit(argv[++i]);
        } else if (argument == "--seconds") {
            if (i + 1 >= argc || !ParseSeconds(argv[++i], options.seconds))
                return "--seconds takes a number of seconds from 0.5 to 3600";
        } else if (argument.starts_with("-")) {
            return "unknown option " + argument;
        } else if (options.program.isEmpty()) {
            options.program = QString::fromLocal8Bit(argv[i]);
        } else {
            return "more than one program: " + argument;
        }
    }
    return options.program.isEmpty() ? "no program" : "";
}

// The client area on the screen: the bottom of the unframed window, below the menu bar.
QRect ClientArea(X11Probe& probe, std::uint32_t window)
{
    const QRect frame = probe.Geometry(window);
    const QSize client(tuvralin::Scene::ClientSize.width, tuvralin::Scene::ClientSize.height);
    if (frame.width() < client.width() || frame.height() < client.height())
        return {};
    return {QPoint(frame.left(), frame.bottom() + 1 - client.height()), client};
}

bool WaitFor(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() >= milliseconds)
            return false;
        QThread::msleep(1);
    }
    return true;
}

// A JSON string, or null for none.
QString JsonText(QString text)
{
    if (text.isNull())
        return QStringLiteral("null");
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The first grab that showed no whole tick, with the ticks its search spanned.
struct Fault {
    QImage seen;
    long from = 0;
    long last = 0;
    qint64 at = 0;  // ms into the span
};

// Found once the grabs are over, since comparing every frame of the span takes seconds.
ReferenceScene::Difference Closest(const Fault& fault)
{
    ReferenceScene reference;
    reference.AdvanceTo(fault.from);
    return reference.Closest(fault.seen, 1, fault.last);
}

// The grab as `path`, the closest frame beside it as NAME-closest.png.
bool SaveFault(const QString& path, const QImage& seen, const QImage& closest)
{
    const QFileInfo file(path);
    return seen.save(path, "PNG") &&
           closest.save(file.dir().filePath(file.completeBaseName() + QStringLiteral("-closest.png")), "PNG");
}

class Program {
public:
    explicit Program(const QString& path)
    {
        // This process draws its reference offscreen; the program is to take the display's platform.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process_.setProcessEnvironment(environment);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(path, {});
    }
    ~Program()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() { return process_.waitForStarted(5000); }
    bool Running()
    {
        // With no event loop here, the state follows the process only when asked to look.
        process_.waitForFinished(0);
        return process_.state() == QProcess::Running;
    }

private:
    QProcess process_;
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const std::string problem = Parse(argc, argv, options); !problem.empty())
        return Usage(problem);
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return Fail("DISPLAY names no X server");

    // The reference scene needs a QApplication, and must not open a window on the display.
    char platform[] = "-platform";
    char offscreen[] = "offscreen";
    char* qtArgv[] = {argv[0], platform, offscreen, nullptr};
    int qtArgc = 3;
    QApplication application(qtArgc, qtArgv);

    X11Probe probe(QString::fromLocal8Bit(display));
    if (!probe.Connected())
        return Fail(std::string("cannot connect to the X server ") + display);
    // A compositing manager takes the screen's _NET_WM_CM_S0 selection once it composites.
    if (options.compositor &&
        !WaitFor([&probe] { return probe.HasSelectionOwner("_NET_WM_CM_S0"); }, CompositorWaitMilliseconds))
        return Fail("no compositing manager took the _NET_WM_CM_S0 selection");

    ReferenceScene reference;
    // The desktop's first expose repaints the whole window without the shapes, whenever it comes.
    reference.AcceptDesktopRepaints();
    auto program = std::make_unique<Program>(options.program);
    if (!program->Started())
        return Fail("cannot start " + options.program.toStdString());
    const std::uint32_t window = probe.WaitForWindow(QStringLiteral("Тувралин"), WindowWaitMilliseconds);
    if (!window)
        return Fail("no window titled Тувралин appeared");
    // The program's ticks follow its clock from about here; the search for a grab's tick stops
    // well past it.
    QElapsedTimer running;
    running.start();
    const QRect area = ClientArea(probe, window);
    if (area.isEmpty())
        return Fail("the window is smaller than the client area");
    if (options.compositor &&
        !WaitFor([&] { return probe.Grab(area).pixel(5, 5) == Face; }, FirstShowWaitMilliseconds))
        return Fail("the compositing manager never showed the window");

    long grabs = 0;
    long halfDrawn = 0;
    std::optional<Fault> first;
    QElapsedTimer span;
    span.start();
    while (span.elapsed() < static_cast<qint64>(options.seconds * 1000)) {
        const QImage seen = probe.Grab(area);
        if (seen.isNull())
            return Fail("a grab of the window failed");
        ++grabs;
        const long last = running.elapsed() / TickMilliseconds + TicksAhead;
        if (reference.Find(seen, 1, last) >= 0)
            continue;
        if (++halfDrawn == 1)
            first = Fault{seen, reference.Ticks(), last, span.elapsed()};
    }
    const double seconds = static_cast<double>(span.elapsed()) / 1000;
    if (!program->Running())
        return Fail("the program ended while it was grabbed");
    program.reset();

    QString description;
    if (first) {
        const ReferenceScene::Difference closest = Closest(*first);
        description = QStringLiteral("at %1 ms: ").arg(first->at) + closest.Describe();
        if (!options.faultImage.isEmpty() && !SaveFault(options.faultImage, first->seen, closest.frame))
            return Fail("cannot save " + options.faultImage.toStdString());
    }
    std::printf("{\"seconds\": %.3f, \"compositor\": %s, \"grabs\": %ld, \"half_drawn\": %ld, "
                "\"first_half_drawn\": %s}\n",
                seconds, options.compositor ? "true" : "false", grabs, halfDrawn, qPrintable(JsonText(description)));
    return 0;
}
