"""What /proc tells about a running process: its CPU time, its wake-ups and its memory."""

import os
import time
from pathlib import Path

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """user + system time of the whole process, from /proc/PID/stat (clock ticks)."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def run_nanoseconds(pid):
    """CPU time of every thread, to the nanosecond, from /proc/PID/task/*/schedstat."""
    total = 0
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            total += int((task / "schedstat").read_text().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that has just ended
    return total


def context_switches(pid, kinds=("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
    """Times every thread gave up or lost its core: a count of the process's wake-ups. The
    voluntary ones alone are the times it slept; the others are preemptions by other processes."""
    total = 0
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            for line in (task / "status").read_text().splitlines():
                parts = line.split()
                if parts and parts[0] in kinds:
                    total += int(parts[1])
        except (OSError, ValueError, IndexError):
            pass
    return total


def memory(pid):
    figures = {}
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            parts = line.split()
            if len(parts) == 3 and parts[2] == "kB":
                figures[parts[0].rstrip(":")] = int(parts[1])
    result = {name: figures.get(name) for name in ("Rss", "Pss", "Private_Dirty", "Private_Clean", "Shared_Clean")}
    # The window's MIT-SHM buffer is the X server's memory too, but the kernel counts its pages as
    # private while the server has not touched them, which depends on what else is on the screen.
    result["Private_Dirty_x_shared_buffer"] = 0
    mapping = ""
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            parts = line.split()
            if parts and "-" in parts[0] and not parts[0].endswith(":"):
                mapping = " ".join(parts[5:])
            elif parts[:1] == ["Private_Dirty:"] and ("memfd:xorg" in mapping or "SYSV" in mapping):
                result["Private_Dirty_x_shared_buffer"] += int(parts[1])
    return result


def sample(process):
    pid = process.pid
    return (time.monotonic(), run_nanoseconds(pid), context_switches(pid), cpu_seconds(pid),
            context_switches(pid, kinds=("voluntary_ctxt_switches:",)))


def rates(first, last):
    """What happened between two samples, per second."""
    seconds = last[0] - first[0]
    return {
        "seconds": seconds,
        "cpu_percent": 100 * (last[1] - first[1]) / 1e9 / seconds,
        "cpu_percent_stat": 100 * (last[3] - first[3]) / seconds,
        "wakeups": last[2] - first[2],
        "wakeups_per_second": (last[2] - first[2]) / seconds,
        "voluntary_wakeups_per_second": (last[4] - first[4]) / seconds,
    }
