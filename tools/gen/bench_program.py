#!/usr/bin/env python3
"""Times the program on generated interchanges of growing size.

Usage: bench_program.py BUILD_DIR [SIZE...] [--template T] [--medeur M] [--runs N]

For each size (default 100K 1M 10M 50M) it writes an interchange with edigen
(seed 1) to a temporary file, runs transcarta on it N times (default 3) with
the given template and structure description (default examples/template.html
and examples/medeur.json), discards the page, and prints for the fastest run
the wall time, the CPU time (user + system, which a busy machine disturbs
less), the throughput on each, then the median run's wall time and
throughput (on a shared machine the two differ by what other work took),
the peak resident memory and its ratio to the interchange's size.
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time


GNU_TIME = "/usr/bin/time" if sys.platform.startswith("linux") and os.path.exists("/usr/bin/time") else None


def run_once(program, cmd):
    """Wall seconds, CPU seconds and peak resident bytes of one run."""
    if GNU_TIME:
        # GNU time forks from its own small process, so the peak resident
        # size it reports is the program's own (a child spawned from this
        # launcher would count the launcher's pages as well).
        # The CPU time comes from this process's children account, which is
        # finer than GNU time's hundredths.
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        t = time.perf_counter()
        r = subprocess.run([GNU_TIME, "-f", "%M"] + cmd, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, text=True)
        wall = time.perf_counter() - t
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        if r.returncode != 0:
            raise RuntimeError(f"transcarta failed: status {r.returncode}")
        cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        return wall, cpu, int(r.stderr.strip().splitlines()[-1]) * 1024
    with open(os.devnull, "wb") as null:
        t = time.perf_counter()
        pid = os.posix_spawn(program, cmd, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, null.fileno(), 1),
                                           (os.POSIX_SPAWN_DUP2, null.fileno(), 2)])
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - t
    if status != 0:
        raise RuntimeError(f"transcarta failed: status {status}")
    # Elsewhere the figure may include this launcher's pages; ru_maxrss is
    # in bytes on macOS and in KiB on other systems.
    rss = usage.ru_maxrss if sys.platform == "darwin" else usage.ru_maxrss * 1024
    return wall, usage.ru_utime + usage.ru_stime, rss


def main(argv):
    args = list(argv[1:])
    opts = {"--template": "examples/template.html", "--medeur": "examples/medeur.json", "--runs": "3"}
    for key in list(opts):
        if key in args:
            i = args.index(key)
            opts[key] = args[i + 1]
            del args[i:i + 2]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    build = args[0]
    sizes = args[1:] or ["100K", "1M", "10M", "50M"]
    edigen = os.path.join(build, "tools", "gen", "edigen")
    program = os.environ.get("TRANSCARTA", os.path.join(build, "transcarta", "transcarta"))
    print(f"{'size':>6} {'bytes':>10} {'wall s':>8} {'cpu s':>8} {'wall MB/s':>10} {'cpu MB/s':>9} "
          f"{'median s':>9} {'median MB/s':>12} {'peak MB':>8} {'peak/size':>9}")
    with tempfile.TemporaryDirectory() as tmp:
        for size in sizes:
            path = os.path.join(tmp, f"{size}.edi")
            subprocess.run([edigen, "--seed", "1", "--size", size, "--out", path], check=True)
            n = os.path.getsize(path)
            cmd = [program, opts["--medeur"], opts["--template"], path]
            try:
                runs = [run_once(program, cmd) for _ in range(int(opts["--runs"]))]
            except RuntimeError as e:
                print(f"{size}: {e}", file=sys.stderr)
                return 1
            wall = min(r[0] for r in runs)
            cpu = min(r[1] for r in runs)
            median = statistics.median(r[0] for r in runs)
            rss = max(r[2] for r in runs)
            print(f"{size:>6} {n:>10} {wall:>8.3f} {cpu:>8.3f} {n / 1e6 / wall:>10.1f} {n / 1e6 / cpu:>9.1f} "
                  f"{median:>9.3f} {n / 1e6 / median:>12.1f} {rss / 1e6:>8.1f} {rss / n:>9.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
