/*
 * Builds one test's private Windows-under-Wine setup and drives it. Prepare copies the prepared
 * prefix into a temporary folder, starts Xvfb and an X11 connection to it, then imports the
 * desktop size and LogPixels into the registry through reg.exe. Start runs Prepare, launches the
 * program with wine, reads its window from wine-probe and waits for a first paint. Every wine or
 * wineserver process gets its variables from Environment(), which points WINEPREFIX at the copy
 * and DISPLAY at the private Xvfb. The destructor stops the program and the prefix's wineserver.
 */
#include "WineDesktop.h"

#include "ProcessWakeUps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace {

// The prepared prefix and locale (make-prefix).
QString Template() { return QStringLiteral(WINE_TEMPLATE); }

} // namespace

// Splits on single spaces, so "10 20 300 200" gives x 10, y 20, width 300, height 200; any count
// but four parts, such as from a doubled space, gives a null rectangle, and a non-number part
// becomes 0.
QRect ParseRect(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 4)
        return {};
    return QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
}

WineDesktop::WineDesktop(const Options& options)
    : options_(options)
{
}

// Runs before the members are destroyed, so the temporary folder still holds the prefix when
// wineserver -k is told to end its processes.
WineDesktop::~WineDesktop()
{
    if (program_.state() != QProcess::NotRunning) {
        program_.kill();
        program_.waitForFinished(5000);
    }
    if (!folder_.path().isEmpty() && QFile::exists(PrefixPath())) {
        QProcess wineserver;
        wineserver.setProcessEnvironment(Environment());
        wineserver.start(QStringLiteral("wineserver"), {QStringLiteral("-k")});
        wineserver.waitForFinished(10000);
    }
}

QProcessEnvironment WineDesktop::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Inherited variables are dropped so the caller's own display, locale or Wine settings cannot
    // reach the prefix.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "LC_ALL", "LANG", "LOCPATH", "WINEDEBUG",
                             "WINEPREFIX", "WINEDLLOVERRIDES", "WINESERVER"})
        environment.remove(QString::fromLatin1(name));
    // Before Prepare has made xvfb_, no DISPLAY is set at all.
    if (xvfb_)
        environment.insert(QStringLiteral("DISPLAY"), xvfb_->Display());
    environment.insert(QStringLiteral("WINEPREFIX"), PrefixPath());
    // Wine's own hints and warnings are not the program's.
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // An empty value after the names disables those DLLs in Wine.
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    if (options_.russian) {
        // The ru_RU.UTF-8 locale is loaded from the template's own locale folder.
        environment.insert(QStringLiteral("LOCPATH"), Template() + QStringLiteral("/locale"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("ru_RU.UTF-8"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
    } else {
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    }
    return environment;
}

// Wine's Z: drive is the Linux root, so "/tmp/a/settings.reg" becomes "Z:\tmp\a\settings.reg"; a
// relative path is first made absolute against the current directory.
QString WineDesktop::WindowsPath(const QString& path)
{
    QString windows = QStringLiteral("Z:") + QDir(path).absolutePath();
    windows.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return windows;
}

// Order matters: the prefix copy and Xvfb must exist before reg runs, as Environment() only then
// names both. On a failure, whatever was already created is left to the destructor.
bool WineDesktop::Prepare()
{
    if (!QFile::exists(Template() + QStringLiteral("/done"))) {
        failure_ = QStringLiteral("no prepared Wine prefix in ") + Template() + QStringLiteral(" (make-prefix)");
        return false;
    }
    if (!folder_.isValid()) {
        failure_ = QStringLiteral("no temporary folder");
        return false;
    }
    // A copy of the prefix per test, so that no test sees another's settings or processes.
    QProcess copy;
    // PrefixPath does not exist yet, so cp creates it as the copy.
    copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), Template() + QStringLiteral("/prefix"), PrefixPath()});
    if (!copy.waitForFinished(60000) || copy.exitCode() != 0) {
        failure_ = QStringLiteral("cannot copy the Wine prefix: ") + QString::fromLocal8Bit(copy.readAllStandardError());
        return false;
    }
    // Without sharedMemory, Xvfb is started with the MIT-SHM extension disabled.
    xvfb_ = std::make_unique<XvfbServer>(
        QStringLiteral("1600x1200x24"),
        options_.sharedMemory ? QStringList() : QStringList{QStringLiteral("-extension"), QStringLiteral("MIT-SHM")});
    if (!xvfb_->Running()) {
        failure_ = QStringLiteral("Xvfb did not start");
        return false;
    }
    screen_ = std::make_unique<X11Probe>(xvfb_->Display());
    if (!screen_->Connected()) {
        failure_ = QStringLiteral("no connection to Xvfb");
        return false;
    }
    const QString settings = folder_.path() + QStringLiteral("/settings.reg");
    QFile file(settings);
    if (!file.open(QIODevice::WriteOnly)) {
        failure_ = QStringLiteral("cannot write ") + settings;
        return false;
    }
    // The dpi is written as eight hex digits: 96 gives dword:00000060, 120 gives dword:00000078.
    file.write(QStringLiteral("REGEDIT4\r\n\r\n"
                              "[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n\"Default\"=\"%1x%2\"\r\n\r\n"
                              "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n\"LogPixels\"=dword:%3\r\n")
                   .arg(options_.desktop.width())
                   .arg(options_.desktop.height())
                   .arg(options_.dpi, 8, 16, QLatin1Char('0'))
                   .toLatin1());
    file.close();
    // Starts at -1 so a timeout or crash counts as failure.
    int status = -1;
    RunWine({QStringLiteral("reg"), QStringLiteral("import"), WindowsPath(settings)}, &status);
    if (status != 0) {
        failure_ = QStringLiteral("reg import failed");
        return false;
    }
    // reg.exe's session made the desktop before it had the settings: the program's session is a
    // new one, which reads them.
    WaitForWine();
    return true;
}

// Standard error is discarded. A timeout kills wine and gives status -1 and empty output; a crash
// gives -1; a nonzero exit code still returns the output.
QString WineDesktop::RunWine(const QStringList& arguments, int* status, int milliseconds)
{
    QProcess wine;
    wine.setProcessEnvironment(Environment());
    wine.setStandardErrorFile(QProcess::nullDevice());
    wine.start(QStringLiteral("wine"), arguments);
    if (!wine.waitForFinished(milliseconds)) {
        wine.kill();
        wine.waitForFinished(5000);
        if (status)
            *status = -1;
        return {};
    }
    if (status)
        *status = wine.exitStatus() == QProcess::NormalExit ? wine.exitCode() : -1;
    return QString::fromUtf8(wine.readAllStandardOutput());
}

WineDesktop::Answers WineDesktop::Probe(const QStringList& arguments)
{
    int status = -1;
    const QString out = RunWine(QStringList{QStringLiteral(WINE_PROBE)} + arguments, &status);
    Answers answers;
    if (status != 0)
        return answers;
    // The key is the text before the first '=', so a line without one or beginning with one is
    // skipped; trimming removes a Windows "\r". For "client=10 20 300 200\r" the value is "10 20
    // 300 200". A repeated key keeps its last value.
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            answers.insert(line.left(equals), line.mid(equals + 1).trimmed());
    }
    return answers;
}

bool WineDesktop::Tell(const QStringList& arguments)
{
    int status = -1;
    RunWine(QStringList{QStringLiteral(WINE_PROBE)} + arguments, &status);
    return status == 0;
}

void WineDesktop::WaitForWine()
{
    QProcess wineserver;
    wineserver.setProcessEnvironment(Environment());
    wineserver.start(QStringLiteral("wineserver"), {QStringLiteral("-w")});
    wineserver.waitForFinished(60000);
}

bool WineDesktop::Start()
{
    if (!Prepare())
        return false;
    program_.setProcessEnvironment(Environment());
    program_.setStandardOutputFile(QProcess::nullDevice());
    program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The clock starts just before the launch, so SinceStart() is never less than the program's
    // own running time.
    started_.start();
    program_.start(QStringLiteral("wine"), {QStringLiteral(TUVRALIN_EXE)});
    if (!program_.waitForStarted(10000)) {
        failure_ = QStringLiteral("wine did not start");
        return false;
    }
    window_ = Probe({QStringLiteral("window")});
    if (window_.isEmpty()) {
        failure_ = QStringLiteral("the program's window did not appear");
        return false;
    }
    // The first picture: the window's first paint has reached the X server.
    QElapsedTimer waited;
    waited.start();
    // Polls every 10 ms for up to 5 s for the face gray at (5,5); Start returns true whether or
    // not it appeared.
    while (waited.elapsed() < 5000 && GrabClient().pixel(5, 5) != qRgb(192, 192, 192))
        QThread::msleep(10);
    return true;
}

// Null when wine-probe gave no "client" answer.
QRect WineDesktop::ClientArea() const { return ParseRect(window_.value(QStringLiteral("client"))); }

long WineDesktop::ContextSwitches() const { return ContextSwitchesOf(program_.processId()); }

QImage WineDesktop::GdiLabel(const std::string& caption, qreal ratio, const QSize& size)
{
    const auto key = std::make_pair(caption, ratio);
    // A failed drawing is cached too, as a null image, and labelFace_ changes only when a label is
    // drawn anew.
    if (auto found = labels_.find(key); found != labels_.end())
        return found->second;
    // Named by the cache size, so each new label gets its own file: the first is label-0.ppm.
    const QString file = folder_.filePath(QStringLiteral("label-%1.ppm").arg(labels_.size()));
    const Answers font = Probe({QStringLiteral("label"), QString::number(ratio), QString::fromStdString(caption),
                                WindowsPath(file)});
    labelFace_ = font.value(QStringLiteral("face"));
    const QImage image(file);
    // Cropped from the top-left corner to `size` and converted to RGB32, the format the tests
    // convert their grabs to before comparing.
    const QImage label =
        image.isNull() ? QImage() : image.copy(QRect(QPoint(0, 0), size)).convertToFormat(QImage::Format_RGB32);
    labels_.emplace(key, label);
    return label;
}
