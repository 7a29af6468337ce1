#!/usr/bin/env python3
"""Times the program on generated interchanges of growing size.

Usage: bench_program.py BUILD_DIR [SIZE...] [--template T] [--medeur M]

For each size (default 1M 10M 100M) it writes an interchange with edigen
(seed 1) to a temporary file, runs transcarta on it with the given template
and structure description (default examples/template.html and
tests/data/medeur.json), discards the page, and prints the wall time, the
peak resident memory of the run and the throughput.
"""
import os
import subprocess
import sys
import tempfile
import time


def main(argv):
    args = [a for a in argv[1:]]
    opts = {"--template": "examples/template.html", "--medeur": "tests/data/medeur.json"}
    for key in list(opts):
        if key in args:
            i = args.index(key)
            opts[key] = args[i + 1]
            del args[i:i + 2]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    build = args[0]
    sizes = args[1:] or ["1M", "10M", "100M"]
    edigen = os.path.join(build, "tools", "gen", "edigen")
    program = os.environ.get("TRANSCARTA", os.path.join(build, "transcarta", "transcarta"))
    gnu_time = sys.platform.startswith("linux") and os.path.exists("/usr/bin/time")
    print(f"{'size':>6} {'bytes':>12} {'seconds':>8} {'MB/s':>8} {'peak RSS MB':>12}")
    with tempfile.TemporaryDirectory() as tmp:
        for size in sizes:
            path = os.path.join(tmp, f"{size}.edi")
            subprocess.run([edigen, "--seed", "1", "--size", size, "--out", path], check=True)
            n = os.path.getsize(path)
            cmd = [program, opts["--medeur"], opts["--template"], path]
            if gnu_time:
                # GNU time forks from its own small process, so the peak
                # resident size it reports is the program's own.
                t = time.perf_counter()
                r = subprocess.run(["/usr/bin/time", "-f", "%M"] + cmd, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True)
                seconds = time.perf_counter() - t
                status, rss = r.returncode, int(r.stderr.strip().splitlines()[-1])
            else:
                # Elsewhere the figure includes this launcher's pages.
                with open(os.devnull, "wb") as null:
                    t = time.perf_counter()
                    pid = os.posix_spawn(program, cmd, os.environ,
                                         file_actions=[(os.POSIX_SPAWN_DUP2, null.fileno(), 1),
                                                       (os.POSIX_SPAWN_DUP2, null.fileno(), 2)])
                    _, status, usage = os.wait4(pid, 0)
                    seconds = time.perf_counter() - t
                rss = usage.ru_maxrss
            if status != 0:
                print(f"transcarta failed on {size}: status {status}", file=sys.stderr)
                return 1
            rss_mb = rss / (1024 * 1024) if sys.platform == "darwin" else rss / 1024
            print(f"{size:>6} {n:>12} {seconds:>8.3f} {n / 1e6 / seconds:>8.1f} {rss_mb:>12.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
