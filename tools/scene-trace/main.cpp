// scene-trace: runs the animation without a window and prints every scene operation in the
// order the core requests it, one line each, prefixed by the tick number.

#include "Animation.h"
#include "CountArgument.h"
#include "SceneOperations.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

using tuvralin::Holder;

constexpr std::int64_t MaxCount = 1'000'000'000'000'000;  // far beyond any run anyone waits for
constexpr std::string_view Usage = "usage: scene-trace TICKS [--corpses N]";

// Writes straight into a large stdio buffer: a run of millions of ticks stays fast and keeps
// constant memory.
class TraceScene final : public tuvralin::SceneOperations {
public:
    // Formats the tick number once, and every line emitted until the next call reuses that text as
    // its prefix. Twenty-four characters are enough for any int64 value with its sign. Operations
    // that come before the first call get an empty prefix.
    void BeginTick(std::int64_t tick)
    {
        const auto end = std::to_chars(tickText_, tickText_ + sizeof tickText_, tick).ptr;
        tickLength_ = static_cast<std::size_t>(end - tickText_);
    }

    void SetImage4Left(double twips) override { Emit("Image4.Left", {twips}); }
    void SetImage4Top(double twips) override { Emit("Image4.Top", {twips}); }
    void SetImage4Picture(Holder holder) override { EmitText("Image4.Picture", tuvralin::HolderName(holder)); }
    void SetLabel1Caption(std::string_view text) override { EmitText("Label1.Caption", text); }
    void Line(double x1, double y1, double x2, double y2) override { Emit("Line", {x1, y1, x2, y2}); }

private:
    void EmitText(std::string_view what, std::string_view text)
    {
        Put(std::string_view(tickText_, tickLength_));
        Put(" ");
        Put(what);
        Put(" ");
        Put(text);
        Put("\n");
    }

    void Emit(std::string_view what, std::initializer_list<double> numbers)
    {
        Put(std::string_view(tickText_, tickLength_));
        Put(" ");
        Put(what);
        for (double number : numbers) {
            char text[64];
            const auto whole = static_cast<std::int64_t>(number);
            // Twips are whole numbers: print them as plain integers ("9001", never "9.001e+03").
            const auto end = whole == number
                                 ? std::to_chars(text, text + sizeof text, whole).ptr
                                 : std::to_chars(text, text + sizeof text, number, std::chars_format::fixed).ptr;
            Put(" ");
            Put(std::string_view(text, static_cast<std::size_t>(end - text)));
        }
        Put("\n");
    }

    // Gathers output in a buffer of our own: stdio's per-call locking would dominate the run.
    void Put(std::string_view text)
    {
        // The buffer is flushed only when the next piece would not fit, so a line may be split
        // across two writes. The output is still the same bytes in the same order.
        if (used_ + text.size() > sizeof buffer_)
            Flush();
        std::memcpy(buffer_ + used_, text.data(), text.size());
        used_ += text.size();
    }

public:
    // This hands the bytes only to stdio, so callers still have to fflush stdout to know whether
    // they reached the file.
    void Flush()
    {
        std::fwrite(buffer_, 1, used_, stdout);
        used_ = 0;
    }

private:
    char buffer_[1 << 16] = {};
    std::size_t used_ = 0;

    char tickText_[24] = {};
    std::size_t tickLength_ = 0;
};

struct Options {
    std::int64_t ticks = 0;
    std::optional<std::int64_t> corpses;
};

// The TICKS number and --corpses may come in either order. A '-' followed by a digit is treated as
// TICKS and passed to ParseCount instead of being reported as an unknown option.
std::optional<Options> ParseArguments(int argc, char** argv, std::string& error)
{
    Options options;
    bool haveTicks = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--corpses") {
            if (i + 1 >= argc) {
                error = "--corpses needs a value";
                return std::nullopt;
            }
            if (options.corpses) {
                error = "--corpses given twice";
                return std::nullopt;
            }
            options.corpses = ParseCount("--corpses", argv[++i], MaxCount, error);
            if (!options.corpses)
                return std::nullopt;
        } else if (argument.size() > 1 && argument.front() == '-' && !(argument[1] >= '0' && argument[1] <= '9')) {
            error = "unknown option: " + std::string(argument);
            return std::nullopt;
        } else if (haveTicks) {
            error = "unexpected argument: " + std::string(argument);
            return std::nullopt;
        } else {
            const auto ticks = ParseCount("TICKS", argument, MaxCount, error);
            if (!ticks)
                return std::nullopt;
            options.ticks = *ticks;
            haveTicks = true;
        }
    }
    if (!haveTicks) {
        error = "missing TICKS";
        return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    // Help is given only when it is the sole argument. Anywhere else, "-h" falls through to
    // ParseArguments and is reported as an unknown option.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::printf("%.*s\nRuns start-up and TICKS ticks without a window and prints each scene operation.\n",
                    static_cast<int>(Usage.size()), Usage.data());
        return 0;
    }

    std::string error;
    const auto options = ParseArguments(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "scene-trace: %s\n%.*s\n", error.c_str(), static_cast<int>(Usage.size()), Usage.data());
        return 2;
    }

    TraceScene scene;
    tuvralin::Animation animation(scene);
    animation.StartUp();
    // The override is applied after StartUp and before the first tick.
    if (options->corpses)
        animation.State().Corpses = *options->corpses;

    try {
        // Ticks are numbered from 1, and BeginTick runs before each Tick so that every line
        // carries its tick number.
        for (std::int64_t tick = 1; tick <= options->ticks; ++tick) {
            scene.BeginTick(tick);
            animation.Tick();
            // Stops early once stdout reports an error, such as a closed pipe, instead of running
            // the remaining ticks. Only data that was already flushed can raise the error.
            if (std::ferror(stdout))
                break;
        }
    } catch (const std::exception& e) {
        // The buffered trace is written out before the message, so the output keeps every
        // operation up to the failure.
        scene.Flush();
        std::fflush(stdout);
        std::fprintf(stderr, "scene-trace: %s\n", e.what());
        return 1;
    }
    scene.Flush();
    // The final fflush may be the first write to fail, so both its result and the stream's error
    // flag are checked.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "scene-trace: cannot write the trace\n");
        return 1;
    }
    return 0;
}
