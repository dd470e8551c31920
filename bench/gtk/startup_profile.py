#!/usr/bin/env python3
"""Prints bench/gtk/startup_profile.sh's findings.

usage: startup_profile.py SESSION RUNS [PERF_DIR]

RUNS: bench_run records (one JSON a line) of the program and the bare baseline: the medians of their
milestones, in milliseconds since exec, in the order the program reaches them.
PERF_DIR: for KIND program and bare, the record of one run under perf (KIND.json) and `perf script -F
comm,pid,tid,time,period,ip,sym,dso --ns` of it (KIND.txt): for each stretch between the run's
milestones up to the splash's first paint, its length, the CPU time of the UI thread in it and the
libraries that time went to (the rest of the stretch the UI thread was waiting: for other processes,
the bus, the display); then the functions the UI thread spent most time in before the first paint, and
the CPU time of the other threads and processes meanwhile. A run under perf starts later after the
harness's clock started (perf sets up first) and runs slower; only its stretches are compared.
"""
import collections
import json
import re
import statistics
import sys

FIRST_PAINT = 'splash-painted'
SAMPLE = re.compile(r'^\s*(.+?)\s+(\d+)/(\d+)\s+(\d+\.\d+):\s+(\d+)\s+[0-9a-f]+\s+(.*?)\s+\((.*)\)\s*$')


def load(path):
    return [json.loads(line) for line in open(path) if line.strip()]


def milestone_table(session, records):
    by_kind = collections.defaultdict(lambda: collections.defaultdict(list))
    for record in records:
        for name, ms in record['milestones'].items():
            by_kind[record['kind']][name].append(ms)
    program = {name: statistics.median(v) for name, v in by_kind['program'].items()}
    bare = {name: statistics.median(v) for name, v in by_kind['bare'].items()}
    runs = collections.Counter(r['kind'] for r in records)
    print(f"== start-up milestones, {session}: medians of {runs['program']} program and {runs['bare']} bare runs, "
          f"ms since exec")
    print(f"  {'milestone':<27}{'program':>9}{'bare':>9}")
    for name in sorted(set(program) | set(bare), key=lambda n: program.get(n, bare.get(n))):
        show = lambda table: f"{table[name]:9.1f}" if name in table else f"{'-':>9}"
        print(f"  {name:<27}{show(program)}{show(bare)}")


def short(dso):
    return dso.rsplit('/', 1)[-1]


# The UI thread's name: the executable's name, cut to 15 characters.
UI_THREAD = {'program': 'gtk_startup_pro', 'bare': 'bare_webview'}


def perf_profile(kind, run, script):
    t0_ms = run['t0_ns'] / 1e6
    samples = []
    for line in open(script, errors='replace'):
        if m := SAMPLE.match(line):
            comm, pid, tid, seconds, period, sym, dso = m.groups()
            samples.append((comm, int(pid), int(tid), float(seconds) * 1000 - t0_ms, int(period) / 1e6, sym, short(dso)))
    ui = next((pid for comm, pid, tid, *_ in samples if pid == tid and comm == UI_THREAD[kind]), None)
    if ui is None:
        print(f"no samples of the {kind}'s UI thread")
        return
    exec_ms = min(t for comm, pid, tid, t, *_ in samples if pid == ui and comm == UI_THREAD[kind])
    # In the order reported where two share a time.
    milestones = [(ms, name) for name, ms in sorted(run['milestones'].items(), key=lambda item: item[1])]
    # A splash that closed before its first frame was drawn is looked at until it finished or went.
    last = FIRST_PAINT if FIRST_PAINT in run['milestones'] else min(
        (name for name in ('splash-finished', 'splash-gone') if name in run['milestones']),
        key=lambda name: run['milestones'][name], default=None)
    if last is None:
        print(f"the {kind}'s run under perf reported no splash milestone")
        return
    end = run['milestones'][last]
    edges = [(exec_ms, 'exec')] + [(ms, name) for ms, name in milestones if exec_ms < ms <= end]
    ui_samples = [s for s in samples if s[2] == ui and exec_ms <= s[3] <= end]

    print(f"== the {kind}'s UI thread from exec to {last}: one run under perf ({end - exec_ms:.1f} ms there)")
    print(f"  {'stretch':<50}{'wall ms':>8}{'CPU ms':>8}  CPU by library")
    for (start, first), (stop, last) in zip(edges, edges[1:]):
        inside = [s for s in ui_samples if start <= s[3] < stop]
        cpu = sum(s[4] for s in inside)
        libraries = collections.Counter()
        for s in inside:
            libraries[s[6]] += s[4]
        top = ', '.join(f"{name} {ms:.1f}" for name, ms in libraries.most_common(3))
        print(f"  {first + ' -> ' + last:<50}{stop - start:8.1f}{cpu:8.1f}  {top}")
    total = sum(s[4] for s in ui_samples)
    print(f"  {'exec -> ' + last:<50}{end - exec_ms:8.1f}{total:8.1f}")

    functions = collections.Counter()
    for s in ui_samples:
        functions[(s[5], s[6])] += s[4]
    print(f"  functions with the most CPU time of the UI thread before {last}:")
    for (sym, dso), ms in functions.most_common(20):
        print(f"    {ms:6.1f} ms  {sym[:90]}  ({dso})")

    # The UI process's other threads by name; the other processes (network, then the web processes in
    # the order they started: the splash's first) with all their threads.
    names = {pid: comm for comm, pid, tid, *_ in samples if pid == tid and pid != ui}
    started = {}
    others = collections.Counter()
    for comm, pid, tid, t, period, *_ in samples:
        started.setdefault(pid, t)
        if exec_ms <= t <= end and tid != ui:
            others[f"UI process thread {comm}" if pid == ui else f"process {pid} {names.get(pid, comm)}"] += period
    print("  CPU time of the other threads and processes meanwhile:")
    processes = sorted((name for name in others if name.startswith('process')),
                       key=lambda name: started[int(name.split()[1])])
    threads = sorted((name for name in others if not name.startswith('process')), key=lambda name: -others[name])
    for name in processes + threads[:8]:
        print(f"    {others[name]:6.1f} ms  {name}")


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    milestone_table(sys.argv[1], load(sys.argv[2]))
    if len(sys.argv) == 4:
        for kind in ('program', 'bare'):
            perf_profile(kind, json.load(open(f'{sys.argv[3]}/{kind}.json')), f'{sys.argv[3]}/{kind}.txt')


main()
