"""Where the live program's remaining time goes, and which system calls it makes: perf and strace
on tuvralin, and strace on the xcb floor for comparison."""

import os
import signal
import subprocess
import time

from .live import TITLE, live_command
from .processes import BenchError, end, last_line, on_path, progress, run, start
from .xserver import display_environment, start_xvfb


def profile(programs, temp, runtime, seconds, warmup):
    for tool, package in (("perf", "linux-perf"), ("strace", "strace")):
        if not on_path(tool):
            raise BenchError(f"{tool} is missing: install the Debian package {package}")
    xvfb, display, authority = start_xvfb(temp / "xvfb-profile.log")
    env = display_environment(display, authority, runtime)
    try:
        for name in ("tuvralin", "xcb_floor"):
            with open(temp / f"{name}.log", "w") as errors:
                process = start(live_command(name, programs, None, display), env=env,
                                stdout=subprocess.DEVNULL, stderr=errors)
            try:
                if name == "tuvralin":
                    run([str(programs["bench-window"]), "wait", TITLE], "bench-window wait", timeout=30, env=env)
                time.sleep(warmup)
                if process.poll() is not None:
                    raise BenchError(f"{name} ended before it was profiled: {last_line(temp / f'{name}.log')}")
                if name == "tuvralin":
                    print(perf_profile(process.pid, temp, seconds))
                    print()
                print(strace_counts(name, process.pid, temp, seconds))
                print()
            finally:
                end(process)
    finally:
        end(xvfb)


def perf_profile(pid, temp, seconds, top=25):
    data = temp / "perf.data"
    progress(f"perf record of tuvralin for {seconds} s")
    run(["perf", "record", "-F", "4999", "-g", "-p", str(pid), "-o", str(data), "--", "sleep", str(seconds)],
        "perf record", timeout=seconds + 60)
    report = run(["perf", "report", "-i", str(data), "--no-children", "--sort", "dso,sym", "--stdio",
                  "-g", "none"], "perf report", timeout=120)
    samples = next((line for line in report.splitlines() if line.startswith("# Samples")), "")
    rows = [line.rstrip() for line in report.splitlines() if line.strip() and not line.startswith("#")]
    if not rows:
        raise BenchError("perf recorded no samples of tuvralin")
    head = f"perf: tuvralin over {seconds} s, self time by library and symbol ({samples.lstrip('# ').strip()})"
    return "\n".join([head] + rows[:top])


def strace_counts(name, pid, temp, seconds):
    out = temp / f"strace-{name}.txt"
    progress(f"strace -c of {name} for {seconds} s")
    with open(temp / "strace.log", "w") as errors:
        tracer = start(["strace", "-c", "-f", "-p", str(pid), "-o", str(out)], stdout=subprocess.DEVNULL,
                       stderr=errors)
    time.sleep(seconds)
    if tracer.poll() is not None:
        raise BenchError(f"strace ended early (status {tracer.returncode}): {last_line(temp / 'strace.log')}")
    # strace prints its counts when it detaches, which SIGINT asks for.
    os.killpg(tracer.pid, signal.SIGINT)
    try:
        tracer.wait(30)
    except subprocess.TimeoutExpired:
        raise BenchError("strace did not detach")
    finally:
        end(tracer)
    counts = []
    try:
        lines = out.read_text().splitlines()
    except OSError:
        lines = []
    for line in lines:
        parts = line.split()
        # % time, seconds, usecs/call, calls, [errors,] syscall
        if len(parts) in (5, 6) and parts[3].isdigit() and parts[-1] != "total":
            counts.append((int(parts[3]), parts[-1], int(parts[4]) if len(parts) == 6 else 0))
    if not counts:
        raise BenchError(f"strace counted no system calls of {name}")
    counts.sort(reverse=True)
    total = sum(calls for calls, _, _ in counts)
    lines = [f"strace: {name}, system calls per second over {seconds} s (all threads): {total / seconds:.0f}"]
    for calls, syscall, errors in counts:
        failed = f"  ({errors / seconds:.1f}/s fail)" if errors else ""
        lines.append(f"  {calls / seconds:8.1f}  {syscall}{failed}")
    return "\n".join(lines)
