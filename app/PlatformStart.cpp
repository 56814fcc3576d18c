#include "PlatformStart.h"

#include "HeldStandardError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace tuvralin {

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

std::mutex heldMutex;
std::vector<HeldMessage> held;
HeldStandardError heldStandardError;
const char* programName = "";
QtMessageHandler previousHandler = nullptr;

QString FirstLine(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty())
            return line.trimmed();
    return {};
}

// How well a message held during a failed start says why: the platform's own words first
// (qt.qpa.xcb: "could not connect to display :1"), then a message without a category (Wayland's
// "Failed to create wl_display (No such file or directory)"), then the plugin loader's (`Could
// not find the Qt platform plugin "bogus"`, or only that a plugin could not load); others not.
int Rank(const HeldMessage& message)
{
    if (message.type == QtDebugMsg)
        return -1;
    if (message.category.startsWith("qt.qpa.") && message.category != "qt.qpa.plugin")
        return 0;
    if (message.category.isEmpty() || message.category == "default")
        return 1;
    if (message.category == "qt.qpa.plugin")
        return 2;
    return -1;
}

// The best held message's first line, else that of Qt's closing fatal message, which only says
// that no platform could start; then what a library wrote straight to standard error meanwhile
// (libxcb's "Authorization required, ...", libwayland's "error: XDG_RUNTIME_DIR is invalid ...").
QString Reason(const QString& fatal, const QString& written)
{
    QString reason;
    int best = 3;
    for (const HeldMessage& message : held) {
        const int rank = Rank(message);
        if (rank >= 0 && rank < best && !FirstLine(message.text).isEmpty()) {
            reason = FirstLine(message.text);
            best = rank;
        }
    }
    if (reason.isEmpty())
        reason = FirstLine(fatal);
    if (const QString library = FirstLine(written); !library.isEmpty())
        reason += QStringLiteral("; ") + library;
    return reason;
}

// Qt looks in the runtime folder for a Flatpak's marker at every start, and says so where
// XDG_RUNTIME_DIR is unset (as root outside a login session); the program itself uses no runtime
// folder on X11, and on Wayland libwayland says what is missing in its own words.
bool RuntimeFolderNotice(QtMsgType type, const QString& text)
{
    return type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

void HoldDuringStart(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (RuntimeFolderNotice(type, text))
        return;
    const std::lock_guard lock(heldMutex);
    if (type == QtFatalMsg) {
        const QString written = QString::fromLocal8Bit(heldStandardError.End());
        std::fprintf(stderr, "%s: cannot start: %s\n", programName, qPrintable(Reason(text, written)));
        std::fflush(stderr);
        std::_Exit(1);
    }
    held.push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

void BeginPlatformStart(const char* program)
{
    programName = program;
    heldStandardError.Begin();
    previousHandler = qInstallMessageHandler(HoldDuringStart);
}

void EndPlatformStart()
{
    qInstallMessageHandler(previousHandler);
    // What the libraries wrote goes out unchanged, before Qt's own messages.
    const std::string written = heldStandardError.End();
    for (std::size_t at = 0; at < written.size();) {
        const ssize_t n = write(STDERR_FILENO, written.data() + at, written.size() - at);
        if (n <= 0)
            break;
        at += static_cast<std::size_t>(n);
    }
    std::vector<HeldMessage> messages;
    {
        const std::lock_guard lock(heldMutex);
        messages.swap(held);
    }
    for (const HeldMessage& message : messages) {
        const QMessageLogContext context(message.file.isNull() ? nullptr : message.file.constData(),
                                         message.line,
                                         message.function.isNull() ? nullptr : message.function.constData(),
                                         message.category.isNull() ? nullptr : message.category.constData());
        previousHandler(message.type, context, message.text);
    }
}

} // namespace tuvralin
