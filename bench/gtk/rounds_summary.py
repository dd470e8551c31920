#!/usr/bin/env python3
"""Prints the medians of bench/gtk/rounds.sh's rows side by side with their limits.

usage: rounds_summary.py ROUNDS_FILE
Each row: KIND splash_ms trip_ms peak_rss_kib shown_ms peak_pss_kib, alternately "bare" and "program".
"""
import math
import statistics
import sys

rows = [line.split() for line in open(sys.argv[1])]
SPLASH, TRIP, RSS, SHOWN, PSS = 1, 2, 3, 4, 5


def median_of(values):
    # Rounds without the milestone (e.g. no splash load) are left out.
    present = [v for v in values if not math.isnan(v)]
    return statistics.median(present) if present else math.nan


def median(kind, column):
    return median_of(float(r[column]) for r in rows if r[0] == kind)


# Each round runs the two one after the other, so the median of the per-round ratios is least disturbed
# by load that comes and goes on the machine.
pairs = [(rows[i], rows[i + 1]) for i in range(0, len(rows) - 1, 2)]


def paired(column):
    return median_of(float(p[column]) / float(b[column]) for b, p in pairs)


def ratio_line(title, column, unit, scale, digits, limit):
    prog, bare = median('program', column) / scale, median('bare', column) / scale
    print(f"{title:<29}program {prog:8.{digits}f} {unit:<4} bare {bare:8.{digits}f} {unit:<4} "
          f"ratio {prog / bare:.3f} paired {paired(column):.3f} (limit {limit:.2f})")


print(f"rounds: {len(pairs)} of each, medians (paired: median of the per-round ratios)")
ratio_line("exec -> splash page loaded:", SPLASH, "ms", 1, 1, 1.10)
ratio_line("exec -> main window shown:", SHOWN, "ms", 1, 1, 1.05)
ratio_line("page call round trip:", TRIP, "ms", 1, 4, 1.15)
prog, bare = median('program', RSS) / 1024, median('bare', RSS) / 1024
print(f"{'UI process peak RSS:':<29}program {prog:8.1f} MiB  bare {bare:8.1f} MiB  difference {prog - bare:+.1f} MiB "
      f"(limit +10)")
ratio_line("process tree peak PSS:", PSS, "MiB", 1024, 1, 1.05)
