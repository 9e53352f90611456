#!/usr/bin/env python3
"""What each piece of the computer's thinking costs against what it counts.

    piece_costs.py BUILD [--parts N [--only I]] [--steps S] [--kinds FILE] [--keep DIR]

Runs BUILD/bench/tilehall/tilehall_think_frames over the benchmark game in
its piece mode under callgrind, N runs side by side (--part I/N), each call
into the thinking dumped: the N-th dump is the N-th line of the pieces file.
A call's cost is the work loop's (WorkDiscard or WorkCall, with all it
calls); the scope around it (the engine values put in place) is the frame's
entry, paid apart. --steps S works each call S steps (default 1: a piece a
call, the dearest share of the call's own overhead); every call must cost at
most its counted steps x 150 instructions plus ALLOWANCE, the loop's own
entry and exit, paid once a frame. --only I runs part I alone (a sample of
the decisions). --kinds FILE: the same run's pieces file
from a build that labels each piece with its kinds (then the costs are
summed up by kind).
"""
import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile

STEP_COST = 150
ALLOWANCE = 150  # a call's own entry and exit, measured near 100


def call_costs(directory, prefix):
    """The work loop's inclusive cost in each dump prefix.1, prefix.2, ..."""
    names = {}
    out = []
    n = 1
    while True:
        path = os.path.join(directory, '%s.%d' % (prefix, n))
        if not os.path.exists(path):
            return out
        total = 0
        inside = False
        with open(path) as f:
            for line in f:
                if line.startswith('fn=') or line.startswith('cfn='):
                    m = re.match(r'c?fn=\((\d+)\)(?: (.*))?', line.rstrip('\n'))
                    if m.group(2):
                        names[m.group(1)] = m.group(2)
                    if line.startswith('fn='):
                        name = names.get(m.group(1), '')
                        inside = '::WorkDiscard(' in name or '::WorkCall(' in name
                    continue
                if inside and (line[0].isdigit() or line[0] in '+-*'):
                    parts = line.split()
                    if len(parts) >= 2:
                        total += int(parts[1])
        out.append(total)
        os.remove(path)
        n += 1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('build')
    ap.add_argument('--parts', type=int, default=4)
    ap.add_argument('--steps', type=int, default=1)
    ap.add_argument('--kinds')
    ap.add_argument('--keep')
    ap.add_argument('--only', type=int, help='run only this part of the N (a sample)')
    args = ap.parse_args()
    exe = os.path.join(args.build, 'bench/tilehall/tilehall_think_frames')
    disc = os.path.join(args.build, 'disc')
    run = [disc, '--no-trace', '--load', os.path.join(disc, 'prepared/evening_in_town.sav'), '--pad',
           '/tmp/prof/table.pad', '--pack', 'res/tilehall.pack', '--frames', '3000']
    work = tempfile.mkdtemp(prefix='piece_costs.', dir='/dev/shm' if os.path.isdir('/dev/shm') else None)
    procs = []
    parts = [args.only] if args.only is not None else list(range(args.parts))
    for i in parts:
        cmd = ['valgrind', '--tool=callgrind', '--callgrind-out-file=%s/cg%d' % (work, i), '--dump-instr=no',
               '--toggle-collect=PieceRun(bool, int)', '--dump-after=PieceRun(bool, int)', exe,
               '--pieces', '%s/pieces%d' % (work, i), '--part', '%d/%d' % (i, args.parts), '--piece-steps',
               str(args.steps)] + run
        procs.append(subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    for p in procs:
        p.wait()
    rows = []
    for i in parts:
        costs = call_costs(work, 'cg%d' % i)
        with open('%s/pieces%d' % (work, i)) as f:
            steps = [int(line.split(' ', 1)[0]) for line in f]
        if len(costs) != len(steps):
            sys.exit('part %d: %d dumps for %d calls' % (i, len(costs), len(steps)))
        rows += [(i, n, s, c) for n, (s, c) in enumerate(zip(steps, costs))]
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
        with open(os.path.join(args.keep, 'costs.txt'), 'w') as f:
            for i, n, s, c in rows:
                f.write('%d %d %d %d\n' % (i, n, s, c))
    shutil.rmtree(work)

    over = [r for r in rows if r[3] > r[2] * STEP_COST + ALLOWANCE]
    worst = max(rows, key=lambda r: r[3] - r[2] * STEP_COST)
    print('calls %d, steps %d, instructions %d' % (len(rows), sum(r[2] for r in rows), sum(r[3] for r in rows)))
    print('dearest over its steps: part %d call %d, %d steps, %d instructions (%+d)' %
          (worst[0], worst[1], worst[2], worst[3], worst[3] - worst[2] * STEP_COST))
    print('calls over steps x %d + %d: %d' % (STEP_COST, ALLOWANCE, len(over)))
    if args.kinds:
        labels = {}
        for i in parts:
            with open(args.kinds % i if '%' in args.kinds else args.kinds) as f:
                for n, line in enumerate(f):
                    labels[(i, n)] = line.rstrip('\n').split(' ', 1)[1] if ' ' in line.rstrip('\n') else ''
        by = collections.defaultdict(lambda: [0, 0, 0, -10**9, None])
        for i, n, s, c in rows:
            label = labels.get((i, n), '')
            kind = ','.join(sorted(set(re.split('[:=]', x)[0] for x in label.split(',') if x)))
            e = by[kind]
            e[0] += 1
            e[1] += s
            e[2] += c
            if c - s * STEP_COST > e[3]:
                e[3] = c - s * STEP_COST
                e[4] = (s, c, label)
        for kind, e in sorted(by.items(), key=lambda x: -x[1][1]):
            print('%-24s calls %7d steps %8d instr/step %6.1f dearest over %+5d %s' %
                  (kind, e[0], e[1], e[2] / max(e[1], 1), e[3], e[4]))
    return 1 if over else 0


if __name__ == '__main__':
    sys.exit(main())
