"""The beat: the real window's Timer1 over a long span, with a bare QTimer beside it."""

import json
import subprocess

from .processes import BenchError, end, last_line, start
from .xserver import display_environment, start_xvfb


def cadence(programs, temp, runtime, seconds):
    """The window's Timer1 and a bare QTimer of the same kind, side by side on one fresh Xvfb."""
    xvfb, display, authority = start_xvfb(temp / "xvfb-cadence.log")
    env = display_environment(display, authority, runtime)
    harnesses = {}
    results = {}
    try:
        # The bare QTimer beside it tells the machine's own stalls (this one is shared and now
        # and then stops every process for tens of ms) from the window's.
        for name, extra in (("cadence", []), ("cadence_bare", ["--bare"])):
            with open(temp / f"{name}.log", "w") as errors:
                harnesses[name] = start([str(programs["bench-cadence"]), "--seconds", str(seconds),
                                         "--warmup", "2", *extra], env=env, stdout=subprocess.PIPE,
                                        stderr=errors, text=True)
        for name, harness in harnesses.items():
            try:
                out, _ = harness.communicate(timeout=seconds + 60)
            except subprocess.TimeoutExpired:
                raise BenchError(f"bench-cadence ({name}) did not finish")
            if harness.returncode != 0:
                raise BenchError(f"bench-cadence ({name}) failed (status {harness.returncode}): "
                                 f"{last_line(temp / f'{name}.log')}")
            try:
                results[name] = json.loads(out)
            except ValueError:
                raise BenchError(f"bench-cadence ({name}) printed no figures")
            if not all(key in results[name] for key in ("seconds", "ticks", "events", "interval_ms")):
                raise BenchError(f"bench-cadence ({name}) printed no ticks or events: rebuild bench-programs")
    finally:
        for harness in harnesses.values():
            end(harness)
        end(xvfb)
    return results
