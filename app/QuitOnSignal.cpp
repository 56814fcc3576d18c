#include "QuitOnSignal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace tuvralin {

namespace {

// The write end must be reachable from the signal handler, which takes no context.
int signalPipe[2] = {-1, -1};
// The status a teardown cut short ends with.
volatile sig_atomic_t endStatus = 0;

} // namespace

QuitOnSignal::QuitOnSignal(QObject* parent)
    : QObject(parent)
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [] {
        char byte = 0;
        [[maybe_unused]] const auto got = read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = &QuitOnSignal::Handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Kept after this object is gone: the teardown it bounds comes later.
    struct sigaction cut {};
    cut.sa_handler = &QuitOnSignal::CutShort;
    sigemptyset(&cut.sa_mask);
    sigaction(SIGALRM, &cut, nullptr);
}

QuitOnSignal::~QuitOnSignal()
{
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    for (int& fd : signalPipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

void QuitOnSignal::Handle(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = write(signalPipe[1], &byte, 1);
    // Also if the event thread never gets to the quit.
    alarm(TeardownSeconds);
}

void QuitOnSignal::EndWithin(int status)
{
    endStatus = status;
    alarm(TeardownSeconds);
}

void QuitOnSignal::CutShort(int) { _exit(endStatus); }

} // namespace tuvralin
