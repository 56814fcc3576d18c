// page-frame-check: says whether a screenshot of the page shows the real scene's frame after some
// tick, for the page's browser tests.
//
//   page-frame-check SHOT.png --ratio R --top T --ticks FIRST[..LAST]
//
// The client area is taken from SHOT at (0, T) in device pixels. Every pixel of it outside
// Label1's box must equal the scene's frame at device pixel ratio R after one of the ticks
// FIRST ... LAST, ticked one at a time as the desktop's timer does; the first such tick is
// printed. Label1's text is the browser's, not the scene's, so its box is checked apart: black
// text on the face colour, starting at the box's left edge, ink exactly when the caption has
// text. Exit status 0 when all holds, 1 with one line saying what does not, 2 for bad use.

#include "PageReference.h"

#include <QGuiApplication>
#include <QImage>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view Usage = "usage: page-frame-check SHOT.png --ratio R --top T --ticks FIRST[..LAST]";

struct Options {
    std::string shot;
    double ratio = 0;
    int top = -1;
    long first = -1;
    long last = -1;
};

template <typename Number>
bool ParseNumber(std::string_view text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

std::optional<Options> Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!argument.starts_with("--")) {
            if (!options.shot.empty())
                return std::nullopt;
            options.shot = argument;
            continue;
        }
        if (i + 1 >= argc)
            return std::nullopt;
        const std::string_view value = argv[++i];
        if (argument == "--ratio") {
            options.ratio = std::stod(std::string(value));
        } else if (argument == "--top") {
            if (!ParseNumber(value, options.top))
                return std::nullopt;
        } else if (argument == "--ticks") {
            const auto dots = value.find("..");
            if (!ParseNumber(value.substr(0, dots), options.first))
                return std::nullopt;
            options.last = options.first;
            if (dots != std::string_view::npos && !ParseNumber(value.substr(dots + 2), options.last))
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (options.shot.empty() || !(options.ratio > 0 && options.ratio <= 8) || options.top < 0 || options.first < 0 ||
        options.last < options.first)
        return std::nullopt;
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<Options> options;
    try {
        options = Parse(argc, argv);
    } catch (const std::exception&) {
        options.reset();
    }
    if (!options) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(Usage.size()), Usage.data());
        return 2;
    }
    // Qt's image formats need an application object, and no display; the offscreen platform's
    // chatter is no part of the answer.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "page-frame-check: %s\n", qPrintable(message));
    });
    int count = 1;
    char name[] = "page-frame-check";
    char* arguments[] = {name, nullptr};
    const QGuiApplication application(count, arguments);

    const QImage shot(QString::fromStdString(options->shot));
    if (shot.isNull()) {
        std::fprintf(stderr, "page-frame-check: cannot read %s as a picture\n", options->shot.c_str());
        return 1;
    }
    PageReference reference(options->ratio);
    const PageReference::Verdict verdict = reference.Find(shot, options->top, options->first, options->last);
    std::printf("%s\n", verdict.line.c_str());
    return verdict.matched ? 0 : 1;
}
