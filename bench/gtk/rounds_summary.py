#!/usr/bin/env python3
"""The figures of bench/gtk/rounds.sh's runs (one JSON record a line), each with its limit.

usage: rounds_summary.py --fastest-transport RUNS   prints the transport of the bare program whose median
                                                    round trip was lowest in the transport phase
       rounds_summary.py --session NAME RUNS        prints every figure of the rounds (bench/README.md)

Each round holds one run of the measured kind and one of the baseline (the program and the bare
program, or one kind twice for an A/A check). Times are milliseconds since exec. Each figure is the
median of the per-round ratios (or differences), printed with its 95% confidence interval (from the
order statistics, whatever the distribution), the per-round values and the medians of the rounds in
which the baseline ran first and of those in which it ran second.

A splash that closed before its page finished loading (the service page finished first) has no
splash time: the splash figure is taken over the rounds in which both splashes finished, and the others
are counted and shown apart, with bounds of the figure over all rounds: such a splash would have loaded
at some moment after it closed, so it counts as the slowest or at that moment, whichever is worse (or
better) for the measured kind. A run without a hand-over
milestone (its page never reported) counts as the slowest: its time is infinite, so a measured run
without it makes that round's ratio infinite, a baseline run makes it 0, and both make it 1.
"""
import json
import math
import statistics
import sys

INF = math.inf
HANDOVER = ('main-mapped', 'main-painted', 'main-finished', 'title-bar', 'splash-gone')


def load(path):
    return [json.loads(line) for line in open(path) if line.strip()]


def median(values):
    values = list(values)
    return statistics.median(values) if values else math.nan


def median_interval(values):
    """The 95% confidence interval of the median: the order statistics k and n + 1 - k for the largest k
    with P(Binomial(n, 1/2) < k) <= 2.5%; None for fewer than 6 values."""
    values = sorted(values)
    n = len(values)
    k, below = 0, 0.0
    while below + math.comb(n, k) / 2 ** n <= 0.025:
        below += math.comb(n, k) / 2 ** n
        k += 1
    return (values[k - 1], values[n - k]) if k >= 1 else None


def transport_of(run):
    args = run['args'].split()
    return args[args.index('--transport') + 1] if '--transport' in args else 'strings'


def transport_medians(records):
    trips = {}
    for r in records:
        if r['phase'] == 'transport' and r['run']['status'] == 'ok':
            trips.setdefault(transport_of(r['run']), []).append(r['run']['trip_ms'])
    return {name: (median(values), len(values)) for name, values in trips.items()}


def milestone(run, name):
    return run['milestones'].get(name, INF)


def splash_loaded(run):
    return milestone(run, 'splash-finished')


def splash_closed_or_loaded(run):
    return min(milestone(run, 'splash-finished'), milestone(run, 'splash-gone'))


def handover(run):
    return max(milestone(run, name) for name in HANDOVER)


def ratio(measured, baseline):
    if math.isinf(measured) and math.isinf(baseline):
        return 1.0
    if math.isinf(measured):
        return INF
    return measured / baseline


def difference(measured, baseline):
    return measured - baseline


class Round:
    def __init__(self, number, runs):
        self.number = number
        self.measured = runs['measured']
        self.baseline = runs['baseline']
        # rounds.sh runs the baseline first in odd rounds.
        self.baseline_first = number % 2 == 1


def rounds_of(records):
    by_round = {}
    for r in records:
        if r['phase'] == 'round':
            by_round.setdefault(r['round'], {})[r['slot']] = r['run']
    return [Round(number, runs) for number, runs in sorted(by_round.items()) if len(runs) == 2]


def show(values, digits):
    return ' '.join('inf' if math.isinf(v) else f'{v:.{digits}f}' for v in values)


def figure(title, rounds, measure, compare, limit, unit, digits, note=''):
    """One figure: the medians of both kinds, the median of the per-round comparisons against its limit
    with its confidence interval, the per-round comparisons, and their medians by order."""
    measured = [measure(r.measured) for r in rounds]
    baseline = [measure(r.baseline) for r in rounds]
    values = [compare(m, b) for m, b in zip(measured, baseline)]
    paired = median(values)
    interval = median_interval(values)
    per_round = 3 if compare is ratio else 1
    said = f"ratio {paired:.3f}" if compare is ratio else f"difference {paired:+.1f} {unit}"
    ci = ''
    if interval:
        # Whether the run settles the figure: the limit outside the interval, or within its noise.
        settled = 'settled' if interval[0] > limit or interval[1] <= limit else 'within the noise'
        ci = f", 95% CI {show(interval, per_round)}: {settled}"
    print(f"{title:<31} measured {median(measured):9.{digits}f} {unit:<3} baseline {median(baseline):9.{digits}f} "
          f"{unit:<3} {said}{ci} (limit <= {limit:g}{note}) {'PASS' if paired <= limit else 'FAIL'}")
    print(f"{'':<31} per round: {show(values, per_round)}")
    first = [v for r, v in zip(rounds, values) if r.baseline_first]
    second = [v for r, v in zip(rounds, values) if not r.baseline_first]
    print(f"{'':<31} by order: baseline first {show([median(first)], per_round)} ({len(first)} rounds), "
          f"baseline second {show([median(second)], per_round)} ({len(second)} rounds)")
    return measured, baseline


def splash_figure(rounds):
    loaded = [r for r in rounds if not math.isinf(splash_loaded(r.measured)) and not math.isinf(splash_loaded(r.baseline))]
    figure("exec -> splash page loaded:", loaded, splash_loaded, ratio, 1.05, 'ms', 1,
           f"; the {len(loaded)} rounds in which both splashes loaded")
    unloaded = [(r.number, kind) for r in rounds for kind, run in (('measured', r.measured), ('baseline', r.baseline))
                if math.isinf(splash_loaded(run))]
    # Such a splash would have loaded at some moment after it closed: each round's ratio is at most its
    # value with the measured kind's counted as the slowest and the baseline's at the moment it closed, and
    # at least its value the other way round.
    bounds = (median(ratio(splash_loaded(r.measured), splash_closed_or_loaded(r.baseline)) for r in rounds),
              median(ratio(splash_closed_or_loaded(r.measured), splash_loaded(r.baseline)) for r in rounds))
    kinds = [kind for _, kind in unloaded]
    print(f"{'':<31} splash closed before its page loaded (the service page finished first): "
          f"measured {kinds.count('measured')} of {len(rounds)}, baseline {kinds.count('baseline')} of {len(rounds)}"
          f"{' (rounds ' + ' '.join(f'{n}{kind[0]}' for n, kind in unloaded) + ')' if unloaded else ''}")
    if unloaded:
        print(f"{'':<31} over all {len(rounds)} rounds, counting such a splash as the slowest or at the moment it "
              f"closed, whichever is worse for the measured kind: ratio at most {show([bounds[0]], 3)}; whichever "
              f"is better: at least {show([bounds[1]], 3)}")


def slowest_counted(measured, baseline):
    print(f"{'':<31} slowest-counted runs: measured {sum(map(math.isinf, measured))} of {len(measured)}, "
          f"baseline {sum(map(math.isinf, baseline))} of {len(baseline)}")


def kinds_of(records, slot):
    return '/'.join(sorted({r['run']['kind'] for r in records if r['phase'] == 'round' and r['slot'] == slot}))


def summary(session, records):
    rounds = rounds_of(records)
    ok = [r for r in rounds if r.measured['status'] == 'ok' and r.baseline['status'] == 'ok']
    loads = [float(r['load'].split()[0]) for r in records]
    measured_kind, baseline_kind = kinds_of(records, 'measured'), kinds_of(records, 'baseline')
    check = ' (A/A check: both are the same)' if measured_kind == baseline_kind else ''
    warm_up = len({r['round'] for r in records if r['phase'] == 'warm-up'})
    print(f"== {session}: measured {measured_kind} against baseline {baseline_kind}{check}; {len(rounds)} rounds "
          f"(baseline first in odd rounds) after {warm_up} warm-up rounds; 1-minute load during the runs "
          f"{min(loads):.2f}-{max(loads):.2f}")
    unreported = [r['slot'] for r in records if r['phase'] == 'round' and r['run']['status'] != 'ok']
    if unreported:
        print(f"runs whose page never reported: measured {unreported.count('measured')}, "
              f"baseline {unreported.count('baseline')}")

    transports = transport_medians(records)
    bare_rounds = [run for r in rounds for run in (r.measured, r.baseline) if run['kind'] == 'bare']
    baseline = '/'.join(sorted({transport_of(run) for run in bare_rounds})) or '-'
    if transports:
        fastest = min(transports, key=lambda name: transports[name][0])
        print("page-call transports of the bare program (median round trip, runs):")
        for name, (trip, runs) in sorted(transports.items(), key=lambda item: item[1][0]):
            print(f"  {name:<9} {trip:.4f} ms  ({runs} runs){'  <- baseline' if name == baseline else ''}")
        # What keeping frames away from the channel costs, each way, over strings in the page world.
        kept_away = (('isolated', 'an isolated script world'), ('extension', 'a web process extension (the program\'s way)'))
        for name, how in kept_away:
            if 'strings' in transports and name in transports:
                cost = transports[name][0] - transports['strings'][0]
                print(f"  frames kept away by {how}: {cost:+.4f} ms a call ({cost / transports['strings'][0]:+.1%}) "
                      f"over strings in the page world")
        if bare_rounds and fastest != baseline:
            print(f"  note: the rounds' bare runs went over {baseline}, but {fastest} was fastest")

    splash_figure(rounds)
    slowest_counted(*figure("exec -> hand-over complete:", rounds, handover, ratio, 1.05, 'ms', 1))
    figure("page-call round trip:", ok, lambda run: run['trip_ms'], ratio, 1.15, 'ms', 4, f", bare over {baseline}")
    figure("UI process peak RSS:", ok, lambda run: run['rss_kib'] / 1024, difference, 5, 'MiB', 1, ' MiB')
    figure("process tree peak PSS:", ok, lambda run: run['pss_kib'] / 1024, ratio, 1.05, 'MiB', 1)

    print("parts of the figures, medians in ms since exec (measured / baseline; scripts/bench-startup-profile.sh "
          "gives every milestone):")
    for name in ('main', 'gtk-ready', 'splash-painted', 'splash-finished', *HANDOVER):
        m = [r.measured['milestones'][name] for r in rounds if name in r.measured['milestones']]
        b = [r.baseline['milestones'][name] for r in rounds if name in r.baseline['milestones']]
        last = [sum(1 for run in runs if name in HANDOVER and milestone(run, name) == handover(run) < INF)
                for runs in ([r.measured for r in rounds], [r.baseline for r in rounds])]
        note = f", last of the hand-over in {last[0]} / {last[1]} rounds" if name in HANDOVER else ''
        print(f"  {name:<16} {median(m):8.1f} / {median(b):8.1f}  (reported in {len(m)} / {len(b)} runs{note})")


def main():
    if sys.argv[1] == '--fastest-transport':
        transports = transport_medians(load(sys.argv[2]))
        print(min(transports, key=lambda name: transports[name][0]))
    elif sys.argv[1] == '--session':
        summary(sys.argv[2], load(sys.argv[3]))
    else:
        sys.exit(__doc__)


main()
