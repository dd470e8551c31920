#!/usr/bin/env python3
"""The figures of bench/gtk/rounds.sh's runs (one JSON record a line), each with its limit.

usage: rounds_summary.py --fastest-transport RUNS   prints the transport of the bare program whose median
                                                    round trip was lowest in the transport phase
       rounds_summary.py --session NAME RUNS        prints every figure of the rounds (bench/README.md)

Times are milliseconds since exec. A run without a milestone (a splash that closed before its page
finished loading, a run whose page never reported) counts as the slowest for the time figures: its time
is infinite, so a program run without it makes that round's ratio infinite, a bare run makes it 0, and
both make it 1. How many runs were counted so is printed beside each figure.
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


def handover(run):
    return max(milestone(run, name) for name in HANDOVER)


def ratio(program, bare):
    if math.isinf(program) and math.isinf(bare):
        return 1.0
    if math.isinf(program):
        return INF
    return program / bare


def rounds_of(records):
    """[(program run, bare run)] for each complete round."""
    by_round = {}
    for r in records:
        if r['phase'] == 'round':
            by_round.setdefault(r['round'], {})[r['run']['kind']] = r['run']
    return [(kinds['program'], kinds['bare']) for _, kinds in sorted(by_round.items()) if len(kinds) == 2]


def verdict(passed):
    return 'PASS' if passed else 'FAIL'


def show(values, digits):
    return ' '.join('inf' if math.isinf(v) else f'{v:.{digits}f}' for v in values)


def time_figure(title, pairs, measure, limit):
    program = [measure(p) for p, _ in pairs]
    bare = [measure(b) for _, b in pairs]
    ratios = [ratio(p, b) for p, b in zip(program, bare)]
    paired = median(ratios)
    slow_p, slow_b = sum(map(math.isinf, program)), sum(map(math.isinf, bare))
    print(f"{title:<31} program {median(program):8.1f} ms  bare {median(bare):8.1f} ms  ratio {paired:.3f} "
          f"(limit <= {limit:.2f}) {verdict(paired <= limit)}")
    print(f"{'':<31} per round: {show(ratios, 3)}")
    print(f"{'':<31} slowest-counted runs: program {slow_p} of {len(program)}, bare {slow_b} of {len(bare)}")


def summary(session, records):
    pairs = [(p, b) for p, b in rounds_of(records)]
    ok = [(p, b) for p, b in pairs if p['status'] == 'ok' and b['status'] == 'ok']
    loads = [float(r['load'].split()[0]) for r in records]
    transports = transport_medians(records)
    fastest = min(transports, key=lambda name: transports[name][0])
    baseline = {transport_of(b) for _, b in pairs}
    print(f"== {session}: {len(pairs)} rounds (bare first in odd rounds), 1-minute load during the runs "
          f"{min(loads):.2f}-{max(loads):.2f}")
    unreported = [r['run']['kind'] for r in records if r['phase'] == 'round' and r['run']['status'] != 'ok']
    if unreported:
        print(f"runs whose page never reported: program {unreported.count('program')}, bare {unreported.count('bare')}")

    print("page-call transports of the bare program (median round trip, runs):")
    for name, (trip, runs) in sorted(transports.items(), key=lambda item: item[1][0]):
        print(f"  {name:<9} {trip:.4f} ms  ({runs} runs){'  <- baseline' if name in baseline else ''}")
    if 'strings' in transports and 'isolated' in transports:
        cost = transports['isolated'][0] - transports['strings'][0]
        print(f"  the isolated script world costs {cost:+.4f} ms a call ({cost / transports['strings'][0]:+.1%}) "
              f"over strings in the page world")

    time_figure("exec -> splash page loaded:", pairs, splash_loaded, 1.05)
    time_figure("exec -> hand-over complete:", pairs, handover, 1.05)
    program_trip = [p['trip_ms'] for p, _ in ok]
    trip_ratios = [p['trip_ms'] / b['trip_ms'] for p, b in ok]
    paired = median(trip_ratios)
    print(f"{'page-call round trip:':<31} program {median(program_trip):8.4f} ms  bare "
          f"{median(b['trip_ms'] for _, b in ok):8.4f} ms  ratio {paired:.3f} (limit <= 1.15, bare over "
          f"{'/'.join(sorted(baseline))}) {verdict(paired <= 1.15)}")
    print(f"{'':<31} per round: {show(trip_ratios, 3)}")
    rss_diff = [(p['rss_kib'] - b['rss_kib']) / 1024 for p, b in ok]
    diff = median(rss_diff)
    print(f"{'UI process peak RSS:':<31} program {median(p['rss_kib'] for p, _ in ok) / 1024:8.1f} MiB bare "
          f"{median(b['rss_kib'] for _, b in ok) / 1024:8.1f} MiB difference {diff:+.1f} MiB (limit <= +5) "
          f"{verdict(diff <= 5)}")
    print(f"{'':<31} per round: {show(rss_diff, 1)}")
    pss_ratios = [p['pss_kib'] / b['pss_kib'] for p, b in ok]
    paired = median(pss_ratios)
    print(f"{'process tree peak PSS:':<31} program {median(p['pss_kib'] for p, _ in ok) / 1024:8.1f} MiB bare "
          f"{median(b['pss_kib'] for _, b in ok) / 1024:8.1f} MiB ratio {paired:.3f} (limit <= 1.05) "
          f"{verdict(paired <= 1.05)}")
    print(f"{'':<31} per round: {show(pss_ratios, 3)}")

    print("parts of the figures, medians in ms since exec (program / bare; scripts/bench-startup-profile.sh "
          "gives every milestone):")
    for name in ('splash-painted', 'splash-finished', *HANDOVER):
        p = [p['milestones'][name] for p, _ in pairs if name in p['milestones']]
        b = [b['milestones'][name] for _, b in pairs if name in b['milestones']]
        last = [sum(1 for run in runs if name in HANDOVER and milestone(run, name) == handover(run) < INF)
                for runs in ([p for p, _ in pairs], [b for _, b in pairs])]
        note = f", last of the hand-over in {last[0]} / {last[1]} rounds" if name in HANDOVER else ''
        print(f"  {name:<16} {median(p):8.1f} / {median(b):8.1f}  (reported in {len(p)} / {len(b)} runs{note})")
    if fastest not in baseline:
        print(f"note: the baseline ran over {baseline}, but {fastest} was fastest")


def main():
    if sys.argv[1] == '--fastest-transport':
        transports = transport_medians(load(sys.argv[2]))
        print(min(transports, key=lambda name: transports[name][0]))
    elif sys.argv[1] == '--session':
        summary(sys.argv[2], load(sys.argv[3]))
    else:
        sys.exit(__doc__)


main()
