#!/usr/bin/env python3
"""Our share of a headless frame, from a callgrind profile of a headless run.

    valgrind --tool=callgrind --callgrind-out-file=frame.cg \\
        build/release/app/skyworm --headless --autopilot --levels 20 --data-dir "$(mktemp -d)"
    bench/frame_share.py frame.cg

A frame is engine::World::Step. Bullet's own step is btDiscreteDynamicsWorld::stepSimulation and
everything below it, less the code of ours that Bullet calls in there (the physics world's hooks
and overrides and the pair filter; an override's own call back into Bullet stays Bullet's). Our share
is the rest of the frame: the game, the autopilot, the scene and the physics layer around the step.
Instruction counts, so the figure does not depend on the load of the machine.
"""
import collections
import re
import sys


def read(path):
    names = {'fn': {}, 'ob': {}}

    def name(kind, text):
        m = re.match(r'\((\d+)\)(?: (.*))?', text)
        if not m:
            return text
        if m.group(2) is not None:
            names[kind][m.group(1)] = m.group(2)
            return m.group(2)
        return names[kind][m.group(1)]

    own = collections.Counter()
    calls = collections.Counter()  # (caller, callee): the callee's inclusive cost for these calls
    object_of = {}
    fn = ob = called = called_ob = None
    call_line = False
    with open(path) as f:
        for line in f:
            if line.startswith('ob='):
                ob = name('ob', line[3:].strip())
            elif line.startswith('fn='):
                fn = name('fn', line[3:].strip())
                object_of[fn] = ob
                called_ob = None
            elif line.startswith('cob='):
                called_ob = name('ob', line[4:].strip())
            elif line.startswith('cfn='):
                called = name('fn', line[4:].strip())
                object_of.setdefault(called, called_ob or ob)
            elif line.startswith('calls='):
                call_line = True
            elif line[:1].isdigit() or line[:1] in '+-*':
                parts = line.split()
                if len(parts) < 2:
                    continue
                if call_line:
                    calls[(fn, called)] += int(parts[1])
                    call_line = False
                    called_ob = None
                else:
                    own[fn] += int(parts[1])
    return own, calls, object_of


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    own, calls, object_of = read(sys.argv[1])
    inclusive = collections.Counter(own)
    for (caller, callee), cost in calls.items():
        if caller != callee:
            inclusive[caller] += cost

    def find(part):
        found = [n for n in inclusive if part in n]
        if not found:
            sys.exit(f'frame_share: no {part} in the profile')
        return max(found, key=lambda n: inclusive[n])

    def bullet(n):
        return 'libBullet' in (object_of.get(n) or '')

    frame_fn = find('engine::World::Step(float)')
    frame = inclusive[frame_fn]
    program = object_of.get(frame_fn)
    step = inclusive[find('btDiscreteDynamicsWorld::stepSimulation')]
    # Our code is what our program holds; Bullet's inline helpers compiled into it (bt...) are
    # Bullet's own code, and so are the C library's functions it calls.
    hooks = collections.Counter()
    for (caller, callee), cost in calls.items():
        if bullet(caller) and object_of.get(callee) == program and not callee.startswith('bt'):
            hooks[callee] += cost
    for (caller, callee), cost in calls.items():
        if caller in hooks and bullet(callee):
            hooks[caller] = max(0, hooks[caller] - cost)
    bullet_own = step - sum(hooks.values())
    ours = frame - bullet_own
    print(f'frame (World::Step)       {frame:>16,}')
    print(f'Bullet stepSimulation     {step:>16,}')
    for hook, cost in hooks.most_common():
        if cost:
            print(f'  of which ours {cost:>16,}  {hook[:90]}')
    print(f"Bullet's own step         {bullet_own:>16,}")
    print(f'ours                      {ours:>16,}  {100.0 * ours / frame:.1f} % of the frame')


if __name__ == '__main__':
    main()
