"""The table printed at the end of a run: one row per figure with its target, then the live
programs side by side."""

from .figures import cell, rows_table, verdict
from .live import LIVE
from . import wayland
from .wholeticks import SETUPS


def table(results):
    rows = []

    def row(name, median, low=None, high=None, unit="", target="", good=None, digits=1):
        value = f"{median:.{digits}f} {unit}".rstrip()
        span = f"{low:.{digits}f} – {high:.{digits}f}" if low is not None else ""
        rows.append((name, value, span, target, verdict(good)))

    def figure(name, values, unit="", target="", good=None, digits=1, scale=1.0):
        row(name, values["median"] * scale, values["min"] * scale, values["max"] * scale, unit, target,
            None if good is None else good(values["median"]), digits)

    core = results["core"]["cpu"]
    figure("core: AdvanceScene, idle scene (CPU)", core, "ns", "< 200 ns", lambda m: m < 200)
    scene = results["scene"]["tick_and_paint"]
    figure("scene: RunTick + posted paint (CPU)", scene["cpu"], "µs", "< 20 µs", lambda m: m < 20)
    figure("scene: same, wall clock", scene["wall"], "µs", scale=1e6)
    rows.append(("scene: painted and flushed per tick",
                 f"{scene['painted_pixels_per_tick']:.0f} px in {scene['painted_rects_per_tick']:.1f} rects",
                 "", "", ""))
    figure("scene: tick + Scene::Repaint only (CPU)", results["scene"]["tick_and_surface"]["cpu"], "µs")
    floor = results["floor_table"]
    rows.append(("xcb floor: put per tick, from Scene::Repaint",
                 f"{floor['pixels_per_tick']:.0f} px in {floor['rects_per_tick']:.1f} rects", "", "", ""))

    live_ = results["live"]
    ratios = live_["ratios"]
    figure("live: total CPU / gifview's total", ratios["total_to_gifview_total"], "", "≤ 0.3",
           lambda m: m <= 0.3, digits=2)
    figure("live: total CPU / xcb floor's total", ratios["total_to_floor_total"], "", "≤ 1.6",
           lambda m: m <= 1.6, digits=2)
    figure("live: own CPU / gifview's own", ratios["own_to_gifview_own"], "", "≤ 0.8",
           lambda m: m <= 0.8, digits=2)
    programs = live_["programs"]
    # A wake-up is a time a thread slept and was woken; being pushed off the core by another
    # process is not one, and on a shared machine that count follows the load instead.
    figure("live: wake-ups per s, visible (slept)", programs["tuvralin"]["voluntary_wakeups_per_second"], "",
           "≤ 36", lambda m: m <= 36)
    figure("live: wake-ups per s, no MIT-SHM (slept)", programs["tuvralin_no_shm"]["voluntary_wakeups_per_second"], "",
           "≤ 36", lambda m: m <= 36)
    figure("live: xcb floor's wake-ups per s (slept)", programs["xcb_floor"]["voluntary_wakeups_per_second"])
    figure("live: visible, all context switches per s", programs["tuvralin"]["wakeups_per_second"])
    hidden = live_["hidden"]
    figure("live: window hidden, wake-ups per s", hidden["wakeups_per_second"], "", "0",
           lambda m: m == 0)
    figure("live: window hidden, own CPU", hidden["own_cpu_percent"], "% core", digits=2)
    figure("live: window hidden, X server CPU", hidden["server_cpu_percent"], "% core", digits=2)
    shown = live_["shown_again"]
    figure(f"live: shown again, wake-ups per s ({live_['timing']['shown']:g} s)", shown["wakeups_per_second"],
           "", "≥ 25: ticks again", lambda m: m >= 25)
    figure(f"live: shown again, own CPU ({live_['timing']['shown']:g} s)", shown["own_cpu_percent"], "% core",
           digits=2)
    ours = programs["tuvralin"]
    figure("live: Private_Dirty, tuvralin", ours["private_dirty_kB"], "MiB", "≤ 6 MiB",
           lambda m: m <= 6 * 1024, digits=2, scale=1 / 1024)
    figure("live: of that, the X server's window buffer", ours["private_dirty_x_shared_buffer_kB"], "MiB",
           digits=2, scale=1 / 1024)
    figure("live: Private_Dirty, gifview", programs["gifview"]["private_dirty_kB"], "MiB", digits=2,
           scale=1 / 1024)
    start_ = results["startup"]["first_frame_ms"]
    figure(f"live: start to first frame ({len(start_['runs'])} starts)", start_, "ms", "≤ 150 ms",
           lambda m: m <= 150)
    figure("live: start to window mapped", results["startup"]["window_ms"], "ms")

    for name, label in SETUPS:
        grabs = results["whole_ticks"][name]
        rows.append((f"whole ticks: grabs that show no whole tick, {label}",
                     f"{grabs['half_drawn']} of {grabs['grabs']} grabs", "", "0", verdict(grabs["half_drawn"] == 0)))

    timer = results["cadence"]
    expected = round(timer["seconds"] * 1000 / 30)
    row(f"cadence: ticks in {timer['seconds']:.0f} s", timer["ticks"], unit="", target=f"{expected} ± 1",
        good=abs(timer["ticks"] - expected) <= 1, digits=0)
    row(f"cadence: Timer1 events in {timer['seconds']:.0f} s", timer["events"], digits=0)
    intervals = timer["interval_ms"]
    row("cadence: interval median (min – max of all)", intervals["median"], intervals["min"], intervals["max"],
        "ms", digits=2)
    row("cadence: interval p99", intervals["p99"], unit="ms", target="< 35 ms", good=intervals["p99"] < 35,
        digits=2)
    row("cadence: interval max", intervals["max"], unit="ms", digits=2)
    bare = results["cadence_bare"]
    row("cadence: bare QTimer beside it, ticks", bare["ticks"], unit="", target=f"({expected})", digits=0)
    rows.append(("cadence: bare QTimer, interval p99 / max",
                 f"{bare['interval_ms']['p99']:.2f} / {bare['interval_ms']['max']:.2f} ms", "", "", ""))

    main_table = rows_table(rows, ("figure", "median", "min – max", "target", ""), ruled=4)
    for name, label in SETUPS:
        grabs = results["whole_ticks"][name]
        if grabs.get("first_half_drawn"):
            main_table += (f"\nwhole ticks, {label}: the first grab that shows no whole tick came "
                           f"{grabs['first_half_drawn']} ({grabs['first_half_drawn_image']})")
    text = main_table + "\n\n" + live_table(live_, hidden)
    if "wayland" in results:
        text += "\n\n" + wayland.report(results["wayland"])
    return text


def live_table(live_, hidden):
    live_rows = []
    for name, label in LIVE:
        p = live_["programs"][name]
        live_rows.append((label, cell(p["own_cpu_percent"], 2), cell(p["server_cpu_percent"], 2),
                          cell(p["total_cpu_percent"], 2), cell(p["wakeups_per_second"], 0),
                          cell(p["voluntary_wakeups_per_second"], 0)))
    live_rows.append(("tuvralin, window hidden", cell(hidden["own_cpu_percent"], 2),
                      cell(hidden["server_cpu_percent"], 2), cell(hidden["total_cpu_percent"], 2),
                      cell(hidden["wakeups_per_second"], 1), cell(hidden["voluntary_wakeups_per_second"], 1)))
    timing = live_["timing"]
    caption = (f"live: each alone on a fresh Xvfb, {live_['rounds']} alternating rounds, {timing['span']:g} s "
               f"after {timing['warmup']:g} s of warm-up (hidden: {timing['hidden']:g} s); "
               f"CPU in % of one core, median (min – max)")
    return caption + "\n" + rows_table(live_rows, ("program", "own CPU", "X server CPU", "total", "wake-ups per s",
                                                   "of which it slept"))
