"""tuvralin's own Wayland window on a private headless Weston and a private headless Sway (both
with the pixman renderer), against the same program on Xvfb, through Weston's Xwayland and as
Qt's own Wayland window (the build that always takes Qt's backing store, which on Wayland runs on
Qt's Wayland platform), in alternating rounds: its own CPU, the compositor's (with its helper
clients and Xwayland, where it runs), and the wake-ups of each of its threads. Under Sway the
window is then hidden (another workspace shown) and its wake-ups counted while hidden."""

import os
import shutil
import subprocess
import time
from pathlib import Path

from .figures import alternating, cell, ratio, rows_table, spread, verdict
from .procstats import rates, sample
from .processes import BenchError, end, last_line, progress, start
from .profile import perf_profile, strace_counts
from .compositors import start_sway, start_weston
from .xserver import display_environment, start_xvfb

SETUPS = (
    ("xvfb", "on Xvfb (the X11 path)"),
    ("weston", "Weston, its own window"),
    ("sway", "Sway, its own window"),
    ("qt_wayland", "Weston, Qt's Wayland window"),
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


def program_for(name):
    """Qt's own Wayland window is measured with the build that always takes Qt's backing store."""
    return "tuvralin-backing-store" if name == "qt_wayland" else "tuvralin"


def measure(name, programs, temp, runtime, timing):
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    sway_runtime = None
    if name == "xvfb":
        server, display, authority = start_xvfb(temp / f"xvfb-wayland-{name}.log")
        env.update(display_environment(display, authority, runtime))
    elif name == "sway":
        server, sway_runtime, clients = start_sway(str(time.monotonic_ns()))
        env.update(WAYLAND_DISPLAY=clients["WAYLAND_DISPLAY"], XDG_RUNTIME_DIR=clients["XDG_RUNTIME_DIR"])
    else:
        server, weston_runtime, display = start_weston(temp, f"{name}-{time.monotonic_ns()}", name == "xwayland")
        if name == "xwayland":
            env.update(DISPLAY=display, XDG_RUNTIME_DIR=str(runtime))
        else:
            env.update(WAYLAND_DISPLAY="bench", XDG_RUNTIME_DIR=str(weston_runtime))
            if name == "qt_wayland":
                env["QT_QPA_PLATFORM"] = "wayland"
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
            if name == "sway":
                # Another workspace shown: frame callbacks stop, and so must the program.
                subprocess.run(["swaymsg", "workspace", "2"], env=clients, stdout=subprocess.DEVNULL, check=True)
                time.sleep(1)
                hidden_first = sample(process)
                time.sleep(timing["hidden"])
                result["hidden"] = rates(hidden_first, sample(process))
            return result
        finally:
            end(process)
    finally:
        end(server)
        if sway_runtime:
            shutil.rmtree(sway_runtime, ignore_errors=True)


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
    result["sway_hidden"] = {
        "wakeups_per_second": spread(r["hidden"]["wakeups_per_second"] for r in runs["sway"]),
        "own_cpu_percent": spread(r["hidden"]["cpu_percent"] for r in runs["sway"]),
    }
    xvfb = runs["xvfb"]

    def own_ratio(name):
        return spread(ratio(o["own"]["cpu_percent"], x["own"]["cpu_percent"], "tuvralin on Xvfb")
                      for o, x in zip(runs[name], xvfb))

    result["ratios"] = {
        "weston_to_xvfb_own": own_ratio("weston"),
        "sway_to_xvfb_own": own_ratio("sway"),
        "qt_wayland_to_xvfb_own": own_ratio("qt_wayland"),
        "total_to_xwayland_total": spread(ratio(total(o), total(x), "tuvralin through Xwayland")
                                          for o, x in zip(runs["weston"], runs["xwayland"])),
    }
    return result


def report(result):
    """The Wayland rows against their targets, then the setups side by side."""

    setups = result["setups"]
    ratios = result["ratios"]
    rows = []

    def row(name, values, digits, target="", good=None):
        rows.append((name, f"{values['median']:.{digits}f}", f"{values['min']:.{digits}f} – {values['max']:.{digits}f}",
                     target, verdict(None if good is None else good(values["median"]))))

    row("wayland: own CPU / same on Xvfb, Weston", ratios["weston_to_xvfb_own"], 2, "≤ 1.2", lambda m: m <= 1.2)
    row("wayland: own CPU / same on Xvfb, Sway", ratios["sway_to_xvfb_own"], 2, "≤ 1.2", lambda m: m <= 1.2)
    row("wayland: same as Qt's Wayland window, Weston", ratios["qt_wayland_to_xvfb_own"], 2)
    row("wayland: total with Weston / through Xwayland", ratios["total_to_xwayland_total"], 2, "< 1",
        lambda m: m < 1)
    # A wake-up is a time a thread slept and was woken, as in the live rows; being pushed off the
    # core by another process is not one, and on a shared machine that count follows the load.
    for name, where in (("weston", "Weston"), ("sway", "Sway")):
        row(f"wayland: wake-ups per s, all threads, {where} (slept)", setups[name]["voluntary_wakeups_per_second"],
            0, "≤ 45", lambda m: m <= 45)
        row(f"wayland: all context switches per s, {where}", setups[name]["wakeups_per_second"], 0)
    row("wayland: wake-ups per s while hidden, Sway", result["sway_hidden"]["wakeups_per_second"], 1, "0",
        lambda m: m < 0.1)
    row("wayland: Qt's Wayland window, wake-ups per s", setups["qt_wayland"]["wakeups_per_second"], 0)
    for name, where in (("weston", "Weston"), ("qt_wayland", "Qt's window")):
        for thread, values in sorted(setups[name]["thread_wakeups_per_second"].items(),
                                     key=lambda kv: -kv[1]["median"]):
            if values["median"] >= 0.5:
                row(f"wayland: wake-ups per s, {where}, thread {thread}", values, 0)
    head = rows_table(rows, ("figure", "median", "min – max", "target", ""), ruled=4)

    setup_rows = []
    for name, label in SETUPS:
        s = setups[name]
        setup_rows.append((label, cell(s["own_cpu_percent"], 2), cell(s["server_cpu_percent"], 2),
                           cell(s["total_cpu_percent"], 2), cell(s["wakeups_per_second"], 0),
                           cell(s["voluntary_wakeups_per_second"], 0)))
    timing = result["timing"]
    caption = (f"wayland: tuvralin on a fresh headless compositor (pixman) or Xvfb each, {result['rounds']} "
               f"alternating rounds, {timing['span']:g} s after {timing['warmup']:g} s (Sway hidden: "
               f"{timing['hidden']:g} s); the server's CPU is the compositor's with its helper clients and "
               f"Xwayland; CPU in % of one core, median (min – max)")
    return head + "\n\n" + caption + "\n" + rows_table(
        setup_rows, ("tuvralin", "own CPU", "server CPU", "total", "wake-ups per s", "of which it slept"))


def profile_wayland(programs, temp, runtime, seconds, warmup):
    """The program on a headless Weston, its own window and Qt's Wayland window: its system calls
    (strace -c) and the wake-ups of each of its threads over the same kind of span."""

    for name in ("weston", "qt_wayland"):
        weston, weston_runtime, _ = start_weston(temp, f"profile-{name}", xwayland=False)
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "QT_QPA_PLATFORM")}
        env.update(WAYLAND_DISPLAY="bench", XDG_RUNTIME_DIR=str(weston_runtime))
        if name == "qt_wayland":
            env["QT_QPA_PLATFORM"] = "wayland"
        log = temp / f"tuvralin-profile-{name}.log"
        try:
            with open(log, "w") as errors:
                process = start([str(programs[program_for(name)])], env=env, stdout=subprocess.DEVNULL,
                                stderr=errors)
            try:
                time.sleep(warmup)
                if process.poll() is not None:
                    raise BenchError(f"tuvralin ended under Weston before it was profiled: {last_line(log)}")
                if name == "weston":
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
