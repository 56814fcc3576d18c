/*
 * Holds Qt's log messages while the platform starts, instead of letting them print. If a fatal
 * message arrives in that span, one line naming the reason goes to stderr and the process ends at
 * once. EndPlatformStart restores the earlier handler and passes it the held messages in their
 * order.
 */
#include "PlatformStart.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

// Owned copies of the context's strings, so that a message can be handed on after the call that
// logged it returns.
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
const char* programName = "";
QtMessageHandler previousHandler = nullptr;

// The platform's own words (category qt.qpa.*) say why it failed, e.g. "could not connect to
// display :1"; Qt's closing fatal message only says that none could start.
QString Reason(const QString& fatal)
{
    // The first non-empty line of a message, trimmed.
    const auto firstLine = [](const QString& text) { return text.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed(); };
    // The first held qt.qpa message with any text is the reason given.
    for (const HeldMessage& message : held)
        if (message.category.startsWith("qt.qpa") && !firstLine(message.text).isEmpty())
            return firstLine(message.text);
    return firstLine(fatal);
}

void HoldDuringStart(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The lock guards `held`, which EndPlatformStart also takes.
    const std::lock_guard lock(heldMutex);
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s: cannot start: %s\n", programName, qPrintable(Reason(text)));
        std::fflush(stderr);
        // _Exit ends the process without destructors or atexit handlers, so nothing of Qt's
        // shutdown runs after the failure.
        std::_Exit(1);
    }
    held.push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

void BeginPlatformStart(const char* program)
{
    programName = program;
    previousHandler = qInstallMessageHandler(HoldDuringStart);
}

void EndPlatformStart()
{
    // Restored first, so that messages logged from here on go to the earlier handler and never
    // into `held`.
    qInstallMessageHandler(previousHandler);
    std::vector<HeldMessage> messages;
    {
        const std::lock_guard lock(heldMutex);
        // Taken under the lock; the messages are then handed on outside it.
        messages.swap(held);
    }
    for (const HeldMessage& message : messages) {
        // Null byte arrays become null pointers again, so the handler sees the same absent fields
        // as the original context.
        const QMessageLogContext context(message.file.isNull() ? nullptr : message.file.constData(),
                                         message.line,
                                         message.function.isNull() ? nullptr : message.function.constData(),
                                         message.category.isNull() ? nullptr : message.category.constData());
        previousHandler(message.type, context, message.text);
    }
}
