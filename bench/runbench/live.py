"""The live programs: each alone on a fresh private Xvfb in alternating rounds, its CPU and
wake-ups and the server's; tuvralin's window hidden and shown again; its start-up."""

import json
import subprocess
import time
from pathlib import Path

from .figures import alternating, ratio, spread
from .procstats import memory, rates, sample
from .processes import BenchError, end, last_line, progress, run, start
from .xserver import display_environment, start_xvfb

TITLE = "Тувралин"

# Each live program alone on its own X server, so that all the server's CPU is that program's.
LIVE = (
    ("tuvralin", "tuvralin"),
    ("tuvralin_no_shm", "tuvralin, the server without MIT-SHM"),
    ("gifview", "gifview, the cycle as an optimised GIF"),
    ("xcb_floor", "xcb floor: the same rects, plain xcb"),
    ("bare_qt_timer", "bare Qt 30 ms timer, nothing painted"),
    ("xvfb_alone", "Xvfb alone, no client"),
)


def live_command(name, programs, gif, display):
    if name in ("tuvralin", "tuvralin_no_shm"):
        return [str(programs["tuvralin"])]
    if name == "gifview":
        return ["gifview", "--animate", "--display", display, str(gif)]
    if name == "xcb_floor":
        return [str(programs["bench-xcb-floor"])]
    if name == "bare_qt_timer":
        # Runs until it is ended; its own figures at the end are not needed here.
        return [str(programs["bench-cadence"]), "--bare", "--seconds", "1000000", "--warmup", "0"]
    return None


def measure_alone(name, programs, gif, temp, runtime, timing):
    """One program on a fresh Xvfb: its CPU and wake-ups and the server's over the same span;
    for tuvralin then the same while its window is unmapped, and just after it is mapped again."""
    # Without shared memory every tick's pixels go through the socket as image requests.
    options = ["-extension", "MIT-SHM"] if name == "tuvralin_no_shm" else []
    xvfb, display, authority = start_xvfb(temp / f"xvfb-{name}.log", options)
    env = display_environment(display, authority, runtime)
    command = live_command(name, programs, gif, display)
    log = temp / f"{name}.log"
    watched = {"server": xvfb}
    process = None
    try:
        if command:
            with open(log, "w") as errors:
                process = start(command, env=env, stdout=subprocess.DEVNULL, stderr=errors)
            watched["own"] = process

        phase = ["while starting"]

        def alive():
            for role, child in watched.items():
                if child.poll() is not None:
                    what = "Xvfb" if role == "server" else name
                    raise BenchError(f"{what} ended {phase[0]} in the live measurement (status {child.returncode}): "
                                     + last_line(temp / f"xvfb-{name}.log" if role == "server" else log))

        def now():
            alive()
            try:
                return {role: sample(child) for role, child in watched.items()}
            except OSError:  # one of them ended while it was being read
                alive()
                raise

        def between(first, last):
            return {role: rates(first[role], last[role]) for role in watched}

        window_control = [str(programs["bench-window"])]
        if name == "tuvralin":
            run(window_control + ["wait", TITLE], "bench-window wait", timeout=30, env=env)
        phase[0] = "during the warm-up"
        time.sleep(timing["warmup"])
        phase[0] = "while measured"
        first = now()
        time.sleep(timing["span"])
        last = now()
        result = between(first, last)
        if process:
            result["memory_kB"] = memory(process.pid)
            result["threads"] = len(list(Path(f"/proc/{process.pid}/task").iterdir()))

        if name == "tuvralin":
            phase[0] = "while its window was hidden"
            window = run(window_control + ["hide", TITLE], "bench-window hide", timeout=30, env=env).strip()
            # What the unmap itself sets off is not what the hidden window costs.
            time.sleep(timing["settle"])
            first = now()
            time.sleep(timing["hidden"])
            last = now()
            result["hidden"] = between(first, last)
            phase[0] = "after its window was shown again"
            run(window_control + ["show", window, TITLE], "bench-window show", timeout=30, env=env)
            first = now()
            time.sleep(timing["shown"])
            last = now()
            result["shown_again"] = between(first, last)
        alive()
        return result
    finally:
        if process:
            end(process)
        end(xvfb)


def live(programs, gif, temp, runtime, rounds, timing):
    names = [name for name, _ in LIVE]
    runs = {name: [] for name in names}
    for number, name in alternating(names, rounds):
        progress(f"live, round {number + 1} of {rounds}: {name}")
        runs[name].append(measure_alone(name, programs, gif, temp, runtime, timing))

    def figures(spans):
        """`spans` hold each round's rates of the program ("own", when there is one) and its server."""
        own = [r["own"]["cpu_percent"] if "own" in r else 0.0 for r in spans]
        server = [r["server"]["cpu_percent"] for r in spans]
        return {
            "own_cpu_percent": spread(own),
            "server_cpu_percent": spread(server),
            "total_cpu_percent": spread(o + s for o, s in zip(own, server)),
            "wakeups_per_second": spread(r["own"]["wakeups_per_second"] if "own" in r else 0.0 for r in spans),
            "voluntary_wakeups_per_second": spread(r["own"]["voluntary_wakeups_per_second"] if "own" in r else 0.0
                                                   for r in spans),
            "server_wakeups_per_second": spread(r["server"]["wakeups_per_second"] for r in spans),
        }

    result = {"rounds": rounds, "timing": timing, "runs": runs,
              "programs": {name: figures(runs[name]) for name in names}}
    result["hidden"] = figures([r["hidden"] for r in runs["tuvralin"]])
    result["hidden"]["wakeups"] = spread(r["hidden"]["own"]["wakeups"] for r in runs["tuvralin"])
    result["shown_again"] = figures([r["shown_again"] for r in runs["tuvralin"]])

    def total(r):
        return r["own"]["cpu_percent"] + r["server"]["cpu_percent"]

    # Ratios of figures measured in the same round, minutes apart at most.
    pairs = list(zip(runs["tuvralin"], runs["gifview"], runs["xcb_floor"]))
    result["ratios"] = {
        "total_to_gifview_total": spread(ratio(total(t), total(g), "gifview") for t, g, _ in pairs),
        "total_to_floor_total": spread(ratio(total(t), total(f), "the xcb floor") for t, _, f in pairs),
        "own_to_gifview_own": spread(ratio(t["own"]["cpu_percent"], g["own"]["cpu_percent"], "gifview")
                                     for t, g, _ in pairs),
    }
    for name in ("tuvralin", "gifview"):
        result["programs"][name]["private_dirty_kB"] = spread(r["memory_kB"]["Private_Dirty"] for r in runs[name])
    result["programs"]["tuvralin"]["private_dirty_x_shared_buffer_kB"] = spread(
        r["memory_kB"]["Private_Dirty_x_shared_buffer"] for r in runs["tuvralin"])
    return result


def startup(programs, temp, runtime, starts=5):
    """Start to mapped window and to first frame, each of several starts on one fresh Xvfb."""
    xvfb, display, authority = start_xvfb(temp / "xvfb-startup.log")
    try:
        figures = json.loads(run([str(programs["bench-startup"]), str(programs["tuvralin"]), "--runs", str(starts)],
                                 "bench-startup", timeout=120, env=display_environment(display, authority, runtime)))
    except ValueError:
        raise BenchError("bench-startup printed no figures")
    finally:
        end(xvfb)
    return {"window_ms": spread(figures["window_ms"]), "first_frame_ms": spread(figures["first_frame_ms"])}
