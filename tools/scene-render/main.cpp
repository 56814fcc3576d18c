// scene-render: builds the real window on Qt's offscreen platform, runs start-up and N ticks,
// each followed by its repaint, and writes the client area as seen to a PNG file.

#include "CountArgument.h"
#include "EmbeddedPictures.h"
#include "Form1.h"
#include "PlatformStart.h"
#include "SceneView.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view Usage = "usage: scene-render --ticks N --out FILE.png [--scale K]";
constexpr std::int64_t MaxTicks = 100'000'000;  // about five weeks of the cartoon
constexpr std::int64_t MaxScale = 16;

struct Options {
    bool help = false;
    std::int64_t ticks = 0;
    std::int64_t scale = 1;
    std::string out;
};

// An option where a value belongs means the value was left out: "--out --scale 2" must not
// write a file named "--scale".
bool LooksLikeOption(std::string_view text) { return text.starts_with("--") || text == "-h"; }

std::optional<Options> ParseArguments(int argc, char** argv, std::string& error)
{
    Options options;
    bool haveTicks = false;
    bool haveScale = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return options;
        }
        if (argument != "--ticks" && argument != "--out" && argument != "--scale") {
            error = argument.starts_with("-") ? "unknown option: " + std::string(argument)
                                              : "unexpected argument: " + std::string(argument);
            return std::nullopt;
        }
        if (i + 1 >= argc || LooksLikeOption(argv[i + 1])) {
            error = std::string(argument) + " needs a value";
            return std::nullopt;
        }
        const bool given = argument == "--ticks" ? haveTicks : argument == "--scale" ? haveScale : !options.out.empty();
        if (given) {
            error = std::string(argument) + " given twice";
            return std::nullopt;
        }
        const std::string_view value = argv[++i];
        if (argument == "--out") {
            if (value.empty()) {
                error = "--out needs a file name";
                return std::nullopt;
            }
            options.out = value;
            continue;
        }
        const bool ticks = argument == "--ticks";
        const auto count = ParseCount(argument, value, ticks ? MaxTicks : MaxScale, error);
        if (!count)
            return std::nullopt;
        if (ticks) {
            options.ticks = *count;
            haveTicks = true;
        } else if (*count < 1) {
            error = "--scale must be at least 1";
            return std::nullopt;
        } else {
            options.scale = *count;
            haveScale = true;
        }
    }
    if (!haveTicks) {
        error = "missing --ticks";
        return std::nullopt;
    }
    if (options.out.empty()) {
        error = "missing --out";
        return std::nullopt;
    }
    return options;
}

// The offscreen platform's chatter (missing runtime folder, size hints) is not the user's
// concern here; real problems still get through.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    std::fprintf(stderr, "scene-render: %s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options = ParseArguments(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "scene-render: %s\n%.*s\n", error.c_str(), static_cast<int>(Usage.size()), Usage.data());
        return 2;
    }
    if (options->help) {
        std::printf("%.*s\nRuns start-up and N ticks of the window offscreen and writes its client area as a PNG,\n"
                    "enlarged K times with sharp pixels.\n",
                    static_cast<int>(Usage.size()), Usage.data());
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    // No screen is needed; frames are always rendered at one pixel per scene pixel.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_SCALE_FACTOR");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qInstallMessageHandler(QuietMessages);
    int qtArgc = 1;
    tuvralin::BeginPlatformStart("scene-render");
    QApplication application(qtArgc, argv);
    tuvralin::EndPlatformStart();

    tuvralin::Form1 form(tuvralin::EmbeddedPictures());
    form.Pacer().Stop();  // ticks are driven here, one after another
    std::optional<QString> failure;
    QObject::connect(&form, &tuvralin::Form1::tickFailed, &form, [&failure](const QString& message) { failure = message; });
    form.show();
    QCoreApplication::processEvents();

    // A failed tick leaves the scene half-way through a step: no frame of it is written.
    for (std::int64_t tick = 1; tick <= options->ticks; ++tick) {
        form.RunTick();
        if (failure) {
            std::fprintf(stderr, "scene-render: tick %lld failed: %s\n", static_cast<long long>(tick),
                         qPrintable(*failure));
            return 1;
        }
    }

    QImage frame = form.ClientArea()->grab().toImage().convertToFormat(QImage::Format_RGB888);
    if (options->scale > 1)
        frame = frame.scaled(frame.size() * static_cast<int>(options->scale), Qt::IgnoreAspectRatio,
                             Qt::FastTransformation);

    // Written whole or not at all: a failed write never leaves a truncated PNG behind.
    QSaveFile file(QString::fromStdString(options->out));
    if (!file.open(QIODevice::WriteOnly) || !frame.save(&file, "PNG") || !file.commit()) {
        std::fprintf(stderr, "scene-render: cannot write %s: %s\n", options->out.c_str(),
                     qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
