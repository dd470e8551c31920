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


def show(values, digits):
    return ' '.join('inf' if math.isinf(v) else f'{v:.{digits}f}' for v in values)


def figure(title, pairs, measure, compare, limit, unit, digits, note=''):
    """One figure: the medians of both programs, the median of the per-round comparisons against its
    limit, and the per-round comparisons. `compare` is ratio or difference."""
    program = [measure(p) for p, _ in pairs]
    bare = [measure(b) for _, b in pairs]
    rounds = [compare(p, b) for p, b in zip(program, bare)]
    paired = median(rounds)
    said, digits_per_round = (f"ratio {paired:.3f}", 3) if compare is ratio else (f"difference {paired:+.1f} {unit}", 1)
    print(f"{title:<31} program {median(program):9.{digits}f} {unit:<3} bare {median(bare):9.{digits}f} {unit:<3} "
          f"{said} (limit <= {limit:g}{note}) {'PASS' if paired <= limit else 'FAIL'}")
    print(f"{'':<31} per round: {show(rounds, digits_per_round)}")
    return program, bare


def slowest_counted(program, bare):
    print(f"{'':<31} slowest-counted runs: program {sum(map(math.isinf, program))} of {len(program)}, "
          f"bare {sum(map(math.isinf, bare))} of {len(bare)}")


def difference(program, bare):
    return program - bare


def summary(session, records):
    pairs = rounds_of(records)
    ok = [(p, b) for p, b in pairs if p['status'] == 'ok' and b['status'] == 'ok']
    loads = [float(r['load'].split()[0]) for r in records]
    transports = transport_medians(records)
    fastest = min(transports, key=lambda name: transports[name][0])
    baseline = '/'.join(sorted({transport_of(b) for _, b in pairs}))
    print(f"== {session}: {len(pairs)} rounds (bare first in odd rounds), 1-minute load during the runs "
          f"{min(loads):.2f}-{max(loads):.2f}")
    unreported = [r['run']['kind'] for r in records if r['phase'] == 'round' and r['run']['status'] != 'ok']
    if unreported:
        print(f"runs whose page never reported: program {unreported.count('program')}, bare {unreported.count('bare')}")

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
    if fastest != baseline:
        print(f"  note: the rounds' baseline ran over {baseline}, but {fastest} was fastest")

    slowest_counted(*figure("exec -> splash page loaded:", pairs, splash_loaded, ratio, 1.05, 'ms', 1))
    slowest_counted(*figure("exec -> hand-over complete:", pairs, handover, ratio, 1.05, 'ms', 1))
    figure("page-call round trip:", ok, lambda run: run['trip_ms'], ratio, 1.15, 'ms', 4, f", bare over {baseline}")
    figure("UI process peak RSS:", ok, lambda run: run['rss_kib'] / 1024, difference, 5, 'MiB', 1, ' MiB')
    figure("process tree peak PSS:", ok, lambda run: run['pss_kib'] / 1024, ratio, 1.05, 'MiB', 1)

    print("parts of the figures, medians in ms since exec (program / bare; scripts/bench-startup-profile.sh "
          "gives every milestone):")
    for name in ('splash-painted', 'splash-finished', *HANDOVER):
        p = [p['milestones'][name] for p, _ in pairs if name in p['milestones']]
        b = [b['milestones'][name] for _, b in pairs if name in b['milestones']]
        last = [sum(1 for run in runs if name in HANDOVER and milestone(run, name) == handover(run) < INF)
                for runs in ([p for p, _ in pairs], [b for _, b in pairs])]
        note = f", last of the hand-over in {last[0]} / {last[1]} rounds" if name in HANDOVER else ''
        print(f"  {name:<16} {median(p):8.1f} / {median(b):8.1f}  (reported in {len(p)} / {len(b)} runs{note})")


def main():
    if sys.argv[1] == '--fastest-transport':
        transports = transport_medians(load(sys.argv[2]))
        print(min(transports, key=lambda name: transports[name][0]))
    elif sys.argv[1] == '--session':
        summary(sys.argv[2], load(sys.argv[3]))
    else:
        sys.exit(__doc__)


main()
