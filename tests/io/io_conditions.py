#!/usr/bin/env python3
"""The whole program under the conditions of real deployments.

Usage: io_conditions.py TRANSCARTA EDIGEN [--no-address-limits] [CHECK...]

CHECK is one of nonblocking, limits, sigpipe (all when none is given).

- nonblocking: standard input, output and error are non-blocking pipes (as
  an event-loop parent hands them over); the writer feeds the interchange
  in small pieces with pauses, the reader starts late and reads slowly. Both
  streams must be byte for byte what blocking pipes give.
- limits: the program runs under address-space limits of 512 MiB, 1 GiB and
  4 GiB, and with thread creation refused (a process limit of 1, as user
  nobody when run as root): the same page and standard error as without a
  limit, exit 0. --no-address-limits leaves out the address-space limits
  (sanitizer builds reserve terabytes of shadow memory).
- sigpipe: SIGPIPE ignored by the parent, the reader gone after the first
  bytes: the program ends by SIGPIPE, as it does when the signal is not
  ignored.
"""
import fcntl
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MEDEUR = os.path.join(ROOT, "examples", "medeur.json")
TEMPLATE = os.path.join(ROOT, "examples", "template.html")
MIB = 1 << 20
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def generate(edigen, folder, size):
    path = os.path.join(folder, "record-%s.edi" % size)
    subprocess.run([edigen, "--size", size, "--seed", "29", "--out", path], check=True)
    os.chmod(path, 0o644)
    return path


def blocking_run(program, record, preexec=None, from_file=False, env=None):
    """The page, standard error and status of a run that reads record from a
    blocking pipe, or from_file from the file itself (which lets the contacts
    be read on workers)."""
    if from_file:
        r = subprocess.run([program, MEDEUR, TEMPLATE, record], capture_output=True, preexec_fn=preexec, env=env)
    else:
        with open(record, "rb") as f:
            data = f.read()
        r = subprocess.run([program, MEDEUR, TEMPLATE], input=data, capture_output=True, preexec_fn=preexec)
    return r.stdout, r.stderr, r.returncode


def set_nonblocking(fd):
    fcntl.fcntl(fd, fcntl.F_SETFL, fcntl.fcntl(fd, fcntl.F_GETFL) | os.O_NONBLOCK)


def nonblocking_run(program, record):
    """A run on non-blocking pipes: fed 4 KB at a time with pauses, read
    after a delay in small pieces."""
    with open(record, "rb") as f:
        data = f.read()
    in_r, in_w = os.pipe()
    out_r, out_w = os.pipe()
    err_r, err_w = os.pipe()
    # The flag belongs to the pipe's open end, shared with the child.
    for fd in (in_r, out_w, err_w):
        set_nonblocking(fd)
    child = subprocess.Popen([program, MEDEUR, TEMPLATE], stdin=in_r, stdout=out_w, stderr=err_w)
    for fd in (in_r, out_w, err_w):
        os.close(fd)

    def feed():
        step = 4096
        try:
            for i in range(0, len(data), step):
                os.write(in_w, data[i:i + step])
                if (i // step) % 64 == 0:
                    time.sleep(0.002)
        except BrokenPipeError:
            pass  # the reader stopped early; the comparison tells
        os.close(in_w)

    received = {out_r: [], err_r: []}

    def drain(fd, delay, piece):
        time.sleep(delay)
        while True:
            b = os.read(fd, piece)
            if not b:
                break
            received[fd].append(b)
            time.sleep(0.0005)
        os.close(fd)

    threads = [threading.Thread(target=feed), threading.Thread(target=drain, args=(out_r, 0.3, 32768)),
               threading.Thread(target=drain, args=(err_r, 0.35, 512))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    status = child.wait()
    return b"".join(received[out_r]), b"".join(received[err_r]), status


def check_nonblocking(program, folder, edigen):
    for size in ("100K", "1M", "10M"):
        record = generate(edigen, folder, size)
        want = blocking_run(program, record)
        check(want[2] == 0 and len(want[0]) > 0, "nonblocking %s: the blocking run works" % size)
        got = nonblocking_run(program, record)
        check(got[0] == want[0], "nonblocking %s: page (%d bytes, want %d)" % (size, len(got[0]), len(want[0])))
        check(got[1] == want[1], "nonblocking %s: standard error %r, want %r" % (size, got[1][:200], want[1][:200]))
        check(got[2] == 0, "nonblocking %s: exit status %d" % (size, got[2]))


def address_limit(limit):
    return lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit))


def no_threads(uid, gid):
    """Refuses the child every further thread: a process limit of 1, as a
    user the limit binds (root is exempt from it)."""
    def preexec():
        if uid is not None:
            os.setgroups([])
            os.setgid(gid)
            os.setuid(uid)
        # Set after the change of user: a limit already exceeded there would
        # fail the exec as well.
        resource.setrlimit(resource.RLIMIT_NPROC, (1, 1))
    return preexec


def check_limits(program, folder, edigen, address_limits):
    # As root, the run is done as nobody, who must be able to read the inputs.
    uid = gid = None
    runnable = program
    if os.geteuid() == 0:
        try:
            import pwd
            nobody = pwd.getpwnam("nobody")
            uid, gid = nobody.pw_uid, nobody.pw_gid
        except KeyError:
            print("SKIP: thread limit: no user nobody to drop to")
            uid = -1
    if uid != -1 and uid is not None:
        runnable = os.path.join(folder, "transcarta")
        shutil.copy(program, runnable)
        os.chmod(runnable, 0o755)
        shutil.copy(MEDEUR, os.path.join(folder, "medeur.json"))
        shutil.copy(TEMPLATE, os.path.join(folder, "template.html"))
    for size in ("100K", "2M", "10M"):
        record = generate(edigen, folder, size)
        want = blocking_run(program, record, from_file=True)
        check(want[2] == 0, "limits %s: the unlimited run works" % size)
        if address_limits:
            for limit in (512 * MIB, 1024 * MIB, 4096 * MIB):
                got = blocking_run(program, record, address_limit(limit), from_file=True)
                what = "limits %s under %d MiB" % (size, limit // MIB)
                check(got[0] == want[0], "%s: page (%d bytes, want %d)" % (what, len(got[0]), len(want[0])))
                check(got[1] == want[1], "%s: standard error %r" % (what, got[1][:300]))
                check(got[2] == 0, "%s: exit status %d" % (what, got[2]))
        if uid == -1:
            continue
        # The leak checker of a sanitizer build needs a thread of its own at exit.
        env = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
        got = blocking_run(runnable, record, no_threads(uid, gid), from_file=True, env=env)
        what = "limits %s without threads" % size
        check(got[0] == want[0], "%s: page (%d bytes, want %d)" % (what, len(got[0]), len(want[0])))
        check(got[1] == want[1], "%s: standard error %r" % (what, got[1][:300]))
        check(got[2] == 0, "%s: exit status %d" % (what, got[2]))
    if not address_limits:
        print("SKIP: address-space limits in a sanitizer build")


def check_sigpipe(program, folder, edigen):
    record = generate(edigen, folder, "1M")
    for ignored in (False, True):
        def preexec():
            signal.signal(signal.SIGPIPE, signal.SIG_IGN if ignored else signal.SIG_DFL)
        child = subprocess.Popen([program, MEDEUR, TEMPLATE, record], stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, preexec_fn=preexec, restore_signals=False)
        child.stdout.read(100)
        child.stdout.close()
        status = child.wait()
        check(status == -signal.SIGPIPE,
              "sigpipe (%s): status %d, want death by SIGPIPE" % ("ignored" if ignored else "default", status))


def main():
    args = sys.argv[1:]
    address_limits = "--no-address-limits" not in args
    args = [a for a in args if a != "--no-address-limits"]
    if len(args) < 2:
        print(__doc__)
        return 2
    program, edigen = os.path.abspath(args[0]), os.path.abspath(args[1])
    checks = args[2:] or ["nonblocking", "limits", "sigpipe"]
    folder = tempfile.mkdtemp(prefix="transcarta-io-")
    os.chmod(folder, 0o755)
    try:
        for name in checks:
            started = time.time()
            if name == "nonblocking":
                check_nonblocking(program, folder, edigen)
            elif name == "limits":
                check_limits(program, folder, edigen, address_limits)
            elif name == "sigpipe":
                check_sigpipe(program, folder, edigen)
            else:
                print("unknown check", name)
                return 2
            print("%s: %.1f s" % (name, time.time() - started))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
