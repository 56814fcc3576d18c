// What the page's script calls: the module's exports, all over the one WebForm1 the page has.
// Times come as the page's clock gives them, milliseconds of performance.now(); sizes and places
// in device pixels; texts as UTF-8 in the module's memory.

#include "EmbeddedPictures.h"
#include "WebForm1.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

// The one object the exports reach, made when the page starts the module.
std::optional<tuvralin::WebForm1> form1;

std::int64_t Nanoseconds(double milliseconds)
{
    return std::llround(milliseconds * static_cast<double>(tuvralin::TickPacing::Millisecond));
}

} // namespace

extern "C" {

/// Creates the window's elements with their pictures, runs Load and starts the beat at `now`;
/// `hidden`: the page cannot be seen yet.
__attribute__((export_name("tuvralin_start"))) void tuvralin_start(double now, double ratio, int hidden)
{
    form1.emplace(tuvralin::EmbeddedPictures());
    form1->Start(Nanoseconds(now), ratio, hidden != 0);
}

/// Timer1's event.
__attribute__((export_name("tuvralin_timer"))) void tuvralin_timer(double now) { form1->OnTimer(Nanoseconds(now)); }

/// The page was hidden or shown.
__attribute__((export_name("tuvralin_set_hidden"))) void tuvralin_set_hidden(int hidden, double now)
{
    form1->SetHidden(hidden != 0, Nanoseconds(now));
}

/// Whether the timer should run at all.
__attribute__((export_name("tuvralin_ticking"))) int tuvralin_ticking() { return form1->Ticking() ? 1 : 0; }

/// Milliseconds from `now` to the next tick's time.
__attribute__((export_name("tuvralin_until_next"))) double tuvralin_until_next(double now)
{
    return static_cast<double>(form1->UntilNext(Nanoseconds(now))) /
           static_cast<double>(tuvralin::TickPacing::Millisecond);
}

/// A new device pixel ratio: the canvas takes the new size and all of the frame.
__attribute__((export_name("tuvralin_set_ratio"))) void tuvralin_set_ratio(double ratio) { form1->SetRatio(ratio); }

__attribute__((export_name("tuvralin_width"))) int tuvralin_width() { return form1->Canvas().Extent().width; }
__attribute__((export_name("tuvralin_height"))) int tuvralin_height() { return form1->Canvas().Extent().height; }
/// The frame's bytes, red, green, blue and alpha, width x height x 4 of them.
__attribute__((export_name("tuvralin_pixels"))) const std::uint8_t* tuvralin_pixels() { return form1->Canvas().Bytes(); }

/// The number of rectangles changed since the last call, which the page writes now; they are at
/// tuvralin_changes(), four numbers each: left, top, width, height.
__attribute__((export_name("tuvralin_take_changes"))) int tuvralin_take_changes()
{
    return static_cast<int>(form1->Canvas().TakeChanges().size() / 4);
}
__attribute__((export_name("tuvralin_changes"))) const std::int32_t* tuvralin_changes()
{
    return form1->Canvas().Taken().data();
}

/// Whether the page must draw Label1 again since it last asked.
__attribute__((export_name("tuvralin_take_label_changed"))) int tuvralin_take_label_changed()
{
    return form1->TakeLabelChanged() ? 1 : 0;
}
/// Label1's box, which the page fills with the face colour and clips the text to.
__attribute__((export_name("tuvralin_label_box_left"))) int tuvralin_label_box_left() { return form1->LabelBox().left; }
__attribute__((export_name("tuvralin_label_box_top"))) int tuvralin_label_box_top() { return form1->LabelBox().top; }
__attribute__((export_name("tuvralin_label_box_width"))) int tuvralin_label_box_width() { return form1->LabelBox().width; }
__attribute__((export_name("tuvralin_label_box_height"))) int tuvralin_label_box_height() { return form1->LabelBox().height; }
/// Where the text starts: the label's own corner.
__attribute__((export_name("tuvralin_label_left"))) double tuvralin_label_left() { return form1->LabelLeft(); }
__attribute__((export_name("tuvralin_label_top"))) double tuvralin_label_top() { return form1->LabelTop(); }
__attribute__((export_name("tuvralin_caption"))) const char* tuvralin_caption() { return form1->Caption().data(); }
__attribute__((export_name("tuvralin_caption_size"))) int tuvralin_caption_size()
{
    return static_cast<int>(form1->Caption().size());
}

/// For the page's tests: the counter at `corpses`, so that the next cycle's end can reach the
/// counter's limit without running for ages.
__attribute__((export_name("tuvralin_set_corpses"))) void tuvralin_set_corpses(std::int64_t corpses)
{
    form1->SceneAnimation().State().Corpses = corpses;
}

} // extern "C"
