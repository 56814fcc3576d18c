"""Figures from repeated runs: their spread, Google Benchmark's runs, and ratios."""

import json
import statistics

from .processes import BenchError, run

CYCLE_TICKS = 201


def spread(values):
    values = list(values)
    return {"median": statistics.median(values), "min": min(values), "max": max(values), "runs": values}


def google_benchmark(program, name, counter, repetitions, min_time, env):
    out = run([program, f"--benchmark_filter=^{name}(/|$)", f"--benchmark_repetitions={repetitions}",
               f"--benchmark_min_time={min_time}", "--benchmark_format=json"],
              program.name, timeout=120, env=env)
    try:
        runs = [b for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"]
    except (ValueError, KeyError):
        runs = []
    if not runs:
        raise BenchError(f"{program.name} ran no {name}")
    figures = {"cpu": spread(b[counter] for b in runs)}
    # The wall clock per tick as well: on a loaded machine it also holds the waits for a core.
    figures["wall"] = spread(b["real_time"] * time_unit(b["time_unit"]) / CYCLE_TICKS for b in runs)
    for extra in ("paints_per_tick", "painted_rects_per_tick", "painted_pixels_per_tick"):
        if extra in runs[0]:
            figures[extra] = runs[0][extra]
    return figures


def time_unit(unit):
    return {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[unit]


def cell(values, digits):
    """A spread as one table cell: median (min – max)."""
    return f"{values['median']:.{digits}f} ({values['min']:.{digits}f} – {values['max']:.{digits}f})"


def alternating(names, rounds):
    """(round, name) for every name in every round; each round starts with another name, so
    that none always follows the same one."""
    for number in range(rounds):
        turn = number % len(names)
        for name in names[turn:] + names[:turn]:
            yield number, name


def ratio(a, b, what):
    if b <= 0:
        raise BenchError(f"{what} used no CPU at all: it is not running as it should")
    return a / b


def rows_table(rows, head, ruled=None):
    """`ruled`: how many columns the rule under the head spans (all of them unless told)."""
    widths = [max(len(r[i]) for r in rows + [head]) for i in range(len(head))]
    lines = ["  ".join(cell.ljust(width) for cell, width in zip(head, widths)).rstrip()]
    lines.append("  ".join("-" * width for width in widths[:ruled or len(head)]))
    for r in rows:
        lines.append("  ".join(cell.ljust(width) for cell, width in zip(r, widths)).rstrip())
    return "\n".join(lines)


def verdict(good):
    return "" if good is None else ("meets" if good else "MISSES")
