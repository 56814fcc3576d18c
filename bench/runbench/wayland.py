"""tuvralin as a native Wayland client of a private headless Weston (pixman renderer), against
the same program on Xvfb and through Weston's Xwayland, in alternating rounds: its own CPU, the
compositor's (Weston with its helper clients and Xwayland, where it runs), and the wake-ups of
each of its threads."""

import os
import subprocess
import time
from pathlib import Path

from .figures import alternating, cell, ratio, rows_table, spread, verdict
from .procstats import rates, sample
from .processes import BenchError, end, last_line, progress, start
from .profile import perf_profile, strace_counts
from .xserver import display_environment, start_xvfb

# Plain background and no animations: what the compositor does is show the program's window.
WESTON_INI = """[core]
idle-time=0
{xwayland}
[shell]
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
"""

SETUPS = (
    ("xvfb", "on Xvfb (the X11 path)"),
    ("own_subsurface", "Weston, its own subsurface"),
    ("qt_backing_store", "Weston, Qt's backing store"),
    ("xwayland", "Weston, through Xwayland"),
)


class Group:
    """Several processes sampled as one: the compositor with the clients it started."""

    def __init__(self, root):
        self.root = root

    def pids(self):
        found, todo = [], [self.root.pid]
        while todo:
            pid = todo.pop()
            found.append(pid)
            for task in Path(f"/proc/{pid}/task").glob("*/children"):
                try:
                    todo += [int(child) for child in task.read_text().split()]
                except (OSError, ValueError):
                    pass
        return found

    def sample(self):
        samples = []
        for pid in self.pids():
            try:
                samples.append(sample(_Pid(pid)))
            except OSError:
                pass  # a helper that has just ended
        return (time.monotonic(),) + tuple(sum(s[i] for s in samples) for i in range(1, 5))


class _Pid:
    def __init__(self, pid):
        self.pid = pid


def thread_wakeups(pid):
    """Context switches so far of each thread, by name; threads of one name (Qt's two Wayland
    readers) numbered in the order they were made."""
    counts = {}
    for task in sorted(Path(f"/proc/{pid}/task").iterdir(), key=lambda task: int(task.name)):
        try:
            name = (task / "comm").read_text().strip()
            if name in counts or f"{name} 1" in counts:
                if name in counts:
                    counts[f"{name} 1"] = counts.pop(name)
                number = 2
                while f"{name} {number}" in counts:
                    number += 1
                name = f"{name} {number}"
            total = 0
            for line in (task / "status").read_text().splitlines():
                parts = line.split()
                if parts and parts[0] in ("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"):
                    total += int(parts[1])
            counts[name] = counts.get(name, 0) + total
        except (OSError, ValueError):
            pass
    return counts


def start_weston(temp, name, xwayland):
    runtime = temp / f"weston-{name}"
    runtime.mkdir(mode=0o700)
    config = runtime / "weston.ini"
    config.write_text(WESTON_INI.format(xwayland="xwayland=true" if xwayland else ""))
    log = runtime / "weston.log"
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET")}
    env["XDG_RUNTIME_DIR"] = str(runtime)
    weston = start(["weston", "--backend=headless-backend.so", "--use-pixman", "--width=1280", "--height=1024",
                    "--socket=bench", f"--config={config}", f"--log={log}", "--idle-time=0"]
                   + (["--xwayland"] if xwayland else []),
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    display = None
    while not (runtime / "bench").exists() or (xwayland and display is None):
        if weston.poll() is not None or time.monotonic() > deadline:
            end(weston)
            raise BenchError("weston did not start: " + last_line(log))
        if xwayland:
            for line in log.read_text(errors="replace").splitlines() if log.exists() else []:
                if "xserver listening on display" in line:
                    display = line.split()[-1]
        time.sleep(0.02)
    return weston, runtime, display


def program_for(name):
    """Qt's backing store is measured with the build of the program that always takes it."""
    return "tuvralin-backing-store" if name == "qt_backing_store" else "tuvralin"


def measure(name, programs, temp, runtime, timing):
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    if name == "xvfb":
        server, display, authority = start_xvfb(temp / f"xvfb-wayland-{name}.log")
        env.update(display_environment(display, authority, runtime))
    else:
        server, weston_runtime, display = start_weston(temp, f"{name}-{time.monotonic_ns()}", name == "xwayland")
        if name == "xwayland":
            env.update(DISPLAY=display, XDG_RUNTIME_DIR=str(runtime))
        else:
            env.update(WAYLAND_DISPLAY="bench", XDG_RUNTIME_DIR=str(weston_runtime))
    log = temp / f"tuvralin-{name}.log"
    compositor = Group(server)
    try:
        with open(log, "w") as errors:
            process = start([str(programs[program_for(name)])], env=env, stdout=subprocess.DEVNULL, stderr=errors)
        try:
            # The window comes up and its first frames are drawn; then the span counts.
            time.sleep(timing["warmup"])
            if process.poll() is not None:
                raise BenchError(f"tuvralin ended under {name} (status {process.returncode}): {last_line(log)}")
            first_threads = thread_wakeups(process.pid)
            first = {"own": sample(process), "server": compositor.sample()}
            time.sleep(timing["span"])
            last = {"own": sample(process), "server": compositor.sample()}
            last_threads = thread_wakeups(process.pid)
            if process.poll() is not None:
                raise BenchError(f"tuvralin ended under {name} while measured: {last_line(log)}")
            result = {role: rates(first[role], last[role]) for role in first}
            seconds = result["own"]["seconds"]
            result["thread_wakeups_per_second"] = {
                thread: (count - first_threads.get(thread, 0)) / seconds for thread, count in last_threads.items()}
            return result
        finally:
            end(process)
    finally:
        end(server)


def wayland(programs, temp, runtime, rounds, timing):
    names = [name for name, _ in SETUPS]
    runs = {name: [] for name in names}
    for number, name in alternating(names, rounds):
        progress(f"wayland, round {number + 1} of {rounds}: {name}")
        runs[name].append(measure(name, programs, temp, runtime, timing))

    def total(r):
        return r["own"]["cpu_percent"] + r["server"]["cpu_percent"]

    result = {"rounds": rounds, "timing": timing, "runs": runs, "setups": {}}
    for name in names:
        spans = runs[name]
        threads = sorted({thread for r in spans for thread in r["thread_wakeups_per_second"]})
        result["setups"][name] = {
            "own_cpu_percent": spread(r["own"]["cpu_percent"] for r in spans),
            "server_cpu_percent": spread(r["server"]["cpu_percent"] for r in spans),
            "total_cpu_percent": spread(total(r) for r in spans),
            "wakeups_per_second": spread(r["own"]["wakeups_per_second"] for r in spans),
            "voluntary_wakeups_per_second": spread(r["own"]["voluntary_wakeups_per_second"] for r in spans),
            "thread_wakeups_per_second": {
                thread: spread(r["thread_wakeups_per_second"].get(thread, 0.0) for r in spans) for thread in threads},
        }
    xvfb = runs["xvfb"]
    result["ratios"] = {
        "own_to_xvfb_own": spread(ratio(o["own"]["cpu_percent"], x["own"]["cpu_percent"], "tuvralin on Xvfb")
                                  for o, x in zip(runs["own_subsurface"], xvfb)),
        "qt_own_to_xvfb_own": spread(ratio(q["own"]["cpu_percent"], x["own"]["cpu_percent"], "tuvralin on Xvfb")
                                     for q, x in zip(runs["qt_backing_store"], xvfb)),
        "total_to_xwayland_total": spread(ratio(total(o), total(x), "tuvralin through Xwayland")
                                          for o, x in zip(runs["own_subsurface"], runs["xwayland"])),
    }
    return result


def report(result):
    """The Wayland rows against their targets, then the setups side by side."""

    setups = result["setups"]
    ratios = result["ratios"]
    own = setups["own_subsurface"]
    rows = []

    def row(name, values, digits, target="", good=None):
        rows.append((name, f"{values['median']:.{digits}f}", f"{values['min']:.{digits}f} – {values['max']:.{digits}f}",
                     target, verdict(None if good is None else good(values["median"]))))

    row("wayland: own CPU / same on Xvfb", ratios["own_to_xvfb_own"], 2, "≤ 1.5", lambda m: m <= 1.5)
    row("wayland: same through Qt's backing store", ratios["qt_own_to_xvfb_own"], 2)
    row("wayland: total with Weston / through Xwayland", ratios["total_to_xwayland_total"], 2, "< 1",
        lambda m: m < 1)
    row("wayland: wake-ups per s, all threads", own["wakeups_per_second"], 0, "≤ 70", lambda m: m <= 70)
    row("wayland: of which they slept", own["voluntary_wakeups_per_second"], 0)
    for thread, values in sorted(own["thread_wakeups_per_second"].items(), key=lambda kv: -kv[1]["median"]):
        if values["median"] >= 0.5:
            row(f"wayland: wake-ups per s, thread {thread}", values, 0)
    head = rows_table(rows, ("figure", "median", "min – max", "target", ""), ruled=4)

    setup_rows = []
    for name, label in SETUPS:
        s = setups[name]
        setup_rows.append((label, cell(s["own_cpu_percent"], 2), cell(s["server_cpu_percent"], 2),
                           cell(s["total_cpu_percent"], 2), cell(s["wakeups_per_second"], 0),
                           cell(s["voluntary_wakeups_per_second"], 0)))
    timing = result["timing"]
    caption = (f"wayland: tuvralin on a fresh headless Weston (pixman) or Xvfb each, {result['rounds']} alternating "
               f"rounds, {timing['span']:g} s after {timing['warmup']:g} s; the server's CPU is Weston's with its "
               f"helper clients and Xwayland; CPU in % of one core, median (min – max)")
    return head + "\n\n" + caption + "\n" + rows_table(
        setup_rows, ("tuvralin", "own CPU", "server CPU", "total", "wake-ups per s", "of which it slept"))


def profile_wayland(programs, temp, runtime, seconds, warmup):
    """The program on a headless Weston on both Wayland paths: its system calls (strace -c) and
    the wake-ups of each of its threads over the same kind of span."""

    for name in ("own_subsurface", "qt_backing_store"):
        weston, weston_runtime, _ = start_weston(temp, f"profile-{name}", xwayland=False)
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "QT_QPA_PLATFORM")}
        env.update(WAYLAND_DISPLAY="bench", XDG_RUNTIME_DIR=str(weston_runtime))
        log = temp / f"tuvralin-profile-{name}.log"
        try:
            with open(log, "w") as errors:
                process = start([str(programs[program_for(name)])], env=env, stdout=subprocess.DEVNULL,
                                stderr=errors)
            try:
                time.sleep(warmup)
                if process.poll() is not None:
                    raise BenchError(f"tuvralin ended under Weston before it was profiled: {last_line(log)}")
                if name == "own_subsurface":
                    print(perf_profile(process.pid, temp, seconds).replace("perf: tuvralin",
                                                                           "perf: tuvralin on Weston", 1))
                    print()
                first = thread_wakeups(process.pid)
                time.sleep(seconds)
                last = thread_wakeups(process.pid)
                print(f"wake-ups per second of each thread on Weston, {name} (context switches over {seconds} s):")
                for thread, count in sorted(last.items(), key=lambda kv: kv[0]):
                    print(f"  {(count - first.get(thread, 0)) / seconds:8.1f}  {thread}")
                print(strace_counts(f"tuvralin on Weston, {name}", process.pid, temp, seconds))
                print()
            finally:
                end(process)
        finally:
            end(weston)
