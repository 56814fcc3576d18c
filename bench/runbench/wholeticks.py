"""Half-drawn frames: bench-whole-ticks grabs tuvralin's window as fast as the X server answers
and counts the grabs that equal the real scene after no tick, on a plain Xvfb and under the
compositing manager xcompmgr. The first such grab of each, and the closest frame of the real
scene beside it, are saved as PNG files to look at."""

import json
import subprocess

from .processes import BenchError, end, last_line, progress, run, start
from .xserver import display_environment, start_xvfb

SETUPS = (("xvfb", "Xvfb"), ("xcompmgr", "xcompmgr"))


def whole_ticks(programs, temp, runtime, seconds, images):
    """`images`: the folder for the PNG files of the first half-drawn grabs."""
    results = {}
    for name, label in SETUPS:
        progress(f"whole ticks, {label}, {seconds:g} s of grabs")
        results[name] = grabs(name, label, programs, temp, runtime, seconds, images)
    return results


def grabs(name, label, programs, temp, runtime, seconds, images):
    """One run of bench-whole-ticks on a fresh Xvfb; under a compositor, xcompmgr starts first
    (bench-whole-ticks waits until it composites)."""
    image = images / f"whole-ticks-{name}.png"
    for old in (image, image.with_name(f"{image.stem}-closest.png")):
        old.unlink(missing_ok=True)  # an earlier run's, which would be taken for this one's
    xvfb, display, authority = start_xvfb(temp / f"xvfb-whole-ticks-{name}.log")
    env = display_environment(display, authority, runtime)
    command = [str(programs["bench-whole-ticks"]), str(programs["tuvralin"]), "--seconds", f"{seconds:g}",
               "--fault-image", str(image)]
    manager = None
    manager_log = temp / "xcompmgr.log"
    try:
        if name == "xcompmgr":
            with open(manager_log, "w") as errors:
                manager = start(["xcompmgr"], env=env, stdout=subprocess.DEVNULL, stderr=errors)
            command.append("--compositor")
        try:
            out = run(command, f"bench-whole-ticks ({label})", timeout=seconds + 120, env=env)
        finally:
            # Its own failure says more than what followed from it.
            if manager and manager.poll() is not None:
                raise BenchError(f"xcompmgr ended during the grabs (status {manager.returncode}): "
                                 + last_line(manager_log))
        try:
            figures = json.loads(out)
            if not isinstance(figures["grabs"], int) or not isinstance(figures["half_drawn"], int):
                raise ValueError
        except (ValueError, KeyError, TypeError):
            raise BenchError(f"bench-whole-ticks ({label}) printed no figures")
        if figures["grabs"] == 0:
            raise BenchError(f"bench-whole-ticks ({label}) made no grab")
        if figures["half_drawn"]:
            figures["first_half_drawn_image"] = str(image)
        return figures
    finally:
        if manager:
            end(manager)
        end(xvfb)
