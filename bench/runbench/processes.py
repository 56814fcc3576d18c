"""Children of the driver, each in its own process group, so that it and whatever it starts end
together; and the one kind of failure the driver reports, as one line."""

import os
import signal
import subprocess
import sys
from pathlib import Path


class BenchError(Exception):
    pass


children = []


def start(command, **options):
    process = subprocess.Popen(command, start_new_session=True, **options)
    children.append(process)
    return process


def end(process, grace=3.0):
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()
    if process in children:
        children.remove(process)


def end_all():
    # Newest first: the X clients before the X server they talk to.
    for process in reversed(list(children)):
        end(process)


def on_signal(number, _frame):
    raise BenchError(f"stopped by signal {signal.Signals(number).name}")


def run(command, what, timeout, **options):
    """Runs a command to its end; its output, or one line saying why it failed."""
    process = start(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **options)
    try:
        out, err = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        end(process)
        raise BenchError(f"{what} took longer than {timeout} s")
    children.remove(process)
    if process.returncode != 0:
        lines = [line for line in (err or out).splitlines() if line.strip()]
        raise BenchError(f"{what} failed (status {process.returncode}): {lines[-1] if lines else 'no message'}")
    return out


def last_line(path):
    try:
        lines = [line for line in Path(path).read_text(errors="replace").splitlines() if line.strip()]
    except OSError:
        return "no message"
    return lines[-1] if lines else "no message"


def on_path(tool):
    return any(os.access(Path(d) / tool, os.X_OK) for d in os.environ.get("PATH", "").split(os.pathsep))


def progress(what):
    print(f"run-bench: {what} ...", file=sys.stderr, flush=True)
