#!/usr/bin/env python3
"""Times two builds of the program against each other in paired runs.

Usage: bench_pair.py OLD NEW INTERCHANGE [--template T] [--medeur M] [--runs N] [--pipe]

Runs OLD and NEW on the same inputs one after the other, N times (default
200) after a few warm-up runs, alternating which goes first, and discards
the pages. Each pair ran under nearly the same load, so the median of the
pairs' ratios (NEW / OLD wall time) says more on a shared machine than two
separate series do. Prints each program's median and fastest wall time, the
median ratio and the ratio's quartiles, and the same for the CPU time (user
and system, of the program and any threads it started).

With --pipe the page is read through a pipe, as a web application reads it,
in place of going to /dev/null.

Both programs are first copied into a fresh temporary folder and run from
there: how a program file came into the page cache (written by the linker,
copied, read back from disk) changes its start-up by several percent, which
would otherwise count as a difference between the builds.
"""
import os
import shutil
import statistics
import sys
import tempfile
import time


def run_once(program, args, through_pipe=False):
    """Wall and CPU seconds of one run with the page and diagnostics discarded."""
    with open(os.devnull, "wb") as null:
        if through_pipe:
            read_end, write_end = os.pipe()
            out = write_end
        else:
            out = null.fileno()
        t = time.perf_counter()
        pid = os.posix_spawn(program, [program] + args, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, out, 1),
                                           (os.POSIX_SPAWN_DUP2, null.fileno(), 2)])
        if through_pipe:
            os.close(write_end)
            while os.read(read_end, 1 << 16):
                pass
            os.close(read_end)
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - t
    if status != 0:
        raise RuntimeError(f"{program} failed: status {status}")
    return wall, usage.ru_utime + usage.ru_stime


def main(argv):
    args = list(argv[1:])
    opts = {"--template": "examples/template.html", "--medeur": "examples/medeur.json", "--runs": "200"}
    through_pipe = "--pipe" in args
    if through_pipe:
        args.remove("--pipe")
    for key in list(opts):
        if key in args:
            i = args.index(key)
            opts[key] = args[i + 1]
            del args[i:i + 2]
    if len(args) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    old, new, interchange = args
    inputs = [opts["--medeur"], opts["--template"], interchange]
    runs = int(opts["--runs"])
    with tempfile.TemporaryDirectory(prefix="bench_pair.") as folder:
        old_copy = shutil.copy2(old, os.path.join(folder, "old"))
        new_copy = shutil.copy2(new, os.path.join(folder, "new"))
        return pair(old_copy, new_copy, inputs, runs, through_pipe)


def pair(old, new, inputs, runs, through_pipe=False):
    """Times old and new in runs alternating pairs and prints the figures."""
    for _ in range(max(3, runs // 20)):
        run_once(old, inputs, through_pipe)
        run_once(new, inputs, through_pipe)
    times = {"wall": ([], [], []), "cpu": ([], [], [])}
    for i in range(runs):
        if i % 2 == 0:
            a = run_once(old, inputs, through_pipe)
            b = run_once(new, inputs, through_pipe)
        else:
            b = run_once(new, inputs, through_pipe)
            a = run_once(old, inputs, through_pipe)
        for k, (what, (old_t, new_t, ratios)) in enumerate(times.items()):
            old_t.append(a[k])
            new_t.append(b[k])
            ratios.append(b[k] / a[k] if a[k] > 0 else 1.0)
    for what, (old_t, new_t, ratios) in times.items():
        q = statistics.quantiles(ratios, n=4)
        print(f"old {what}: median {statistics.median(old_t) * 1000:.2f} ms, fastest {min(old_t) * 1000:.2f} ms")
        print(f"new {what}: median {statistics.median(new_t) * 1000:.2f} ms, fastest {min(new_t) * 1000:.2f} ms")
        print(f"new/old {what}: median {statistics.median(ratios):.3f} (quartiles {q[0]:.3f} to {q[2]:.3f}) over {runs} pairs")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
