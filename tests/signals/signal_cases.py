#!/usr/bin/env python3
"""The opt-in signals for callers, on the built program.

-error-status: the end-to-end cases of tests/cases run again with the option
first must give the same standard output and error, and exit 1 exactly when
an error block was written (2 for a malformed option).
-options-file: options read from a file reach the page as on the command
line; a missing file, a malformed line and an unknown name are usage errors.
Standard output that cannot be written (a full device, a file-size limit) is
named on standard error; a reader that closes the pipe early still ends the
process by SIGPIPE.

Usage: signal_cases.py PROGRAM
"""
import os
import resource
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import run_cases  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CASES = os.path.join(ROOT, "tests", "cases")
EXAMPLE = ["examples/medeur.json", "examples/template.html", "examples/sample.edi"]

# Case, the failure it shows, and the status with -error-status.
ERROR_STATUS = [
    ("example_page", "success", 0),
    ("undecodable_medeur", "structure description (unexpected failure)", 1),
    ("missing_medeur", "structure description missing (unexpected failure)", 1),
    ("missing_template", "template missing", 1),
    ("template_parse_error", "template that does not parse (unexpected failure)", 1),
    ("template_missing_field", "template execution", 1),
    ("missing_interchange", "interchange file missing", 1),
    ("empty_interchange", "interchange shorter than nine bytes", 1),
    ("first_segment_not_unb", "interchange without UNB", 1),
    ("assembly_error_no_patient", "interchange's assembly", 1),
    ("extra_data_invalid", "extra data, the page after the block", 1),
    ("value_too_long", "value too long for the reader (unexpected failure)", 1),
    ("usage_no_arguments", "usage line: not an error block", 0),
    ("help_short", "help request", 0),
    ("undefined_option", "malformed option", 2),
]


def run(program, args, stdin=b"", **kw):
    env = dict(os.environ, LC_ALL="C")
    return subprocess.run(["transcarta"] + args, executable=program, input=stdin, capture_output=True, cwd=ROOT,
                          env=env, timeout=120, **kw)


def error_status_cases(program):
    problems = []
    for name, kind, want in ERROR_STATUS:
        case_dir = os.path.join(CASES, name)
        desc = run_cases.json.load(open(os.path.join(case_dir, "case.json"), encoding="utf-8"))
        case_rel = os.path.relpath(case_dir, ROOT)
        args = [run_cases.expand(a, case_rel, "tests/data") for a in desc.get("args", [])]
        stdin = open(os.path.join(case_dir, desc["stdin"]), "rb").read() if "stdin" in desc else b""
        for extra in (["-error-status"], ["-error-status=false"]):
            proc = run(program, extra + args, stdin)
            expected = want if extra == ["-error-status"] else desc.get("exit", 0)
            if proc.returncode != expected:
                problems.append(f"{name} ({kind}) {extra[0]}: status {proc.returncode}, want {expected}")
            for stream, actual in (("stdout", proc.stdout), ("stderr", proc.stderr)):
                if stream == "stderr" and name in ("help_short", "undefined_option"):
                    continue  # the listing holds the option given
                p = run_cases.check(name, stream, actual, case_dir, False)
                if p:
                    problems.append(f"{name} {extra[0]}: {p}")
    return problems


def options_file_cases(program, tmp):
    problems = []
    # The secrets of example_page_options from a file give the same page.
    case = os.path.join(CASES, "example_page_options")
    conf = os.path.join(tmp, "secrets.conf")
    with open(conf, "w", encoding="utf-8") as f:
        f.write("# pushback and the patient's name stay off the command line\n"
                "csrf-token=abc123\n\npatientname=G. de Vries\nverbose-icpc-description=true\n"
                "fold-medication=true\n")
    proc = run(program, ["-options-file", conf, "-fold-medication=false", "-extra-data={\"date\":\"31-12-2021\"}",
                         "tests/data/medeur_full.json", "examples/template.html",
                         "tests/cases/example_page_options/input.edi"])
    for stream, actual in (("stdout", proc.stdout), ("stderr", proc.stderr)):
        p = run_cases.check("example_page_options", stream, actual, case, False)
        if p:
            problems.append(f"options file with secrets: {p}")
    if proc.returncode != 0:
        problems.append(f"options file with secrets: status {proc.returncode}")

    faults = [
        ("missing file", None, f"options file {tmp}/none.conf: open {tmp}/none.conf: no such file or directory\n"),
        ("malformed line", "csrf-token=abc\nG. de Vries\n", f"options file {conf}:2: not of the form name=value\n"),
        ("unknown name", "patient-name=G. de Vries\n",
         f"options file {conf}:1: flag provided but not defined: -patient-name\n"),
    ]
    for what, text, want in faults:
        path = os.path.join(tmp, "none.conf")
        if text is not None:
            path = conf
            with open(conf, "w", encoding="utf-8") as f:
                f.write(text)
        proc = run(program, ["-error-status", "-options-file=" + path] + EXAMPLE)
        got = (proc.returncode, proc.stdout, proc.stderr.decode())
        if got != (2, b"", want):
            problems.append(f"options file, {what}: got {got!r}, want {(2, b'', want)!r}")
    return problems


def write_failure_cases(program, tmp):
    problems = []
    page = run(program, EXAMPLE)
    env = dict(os.environ, LC_ALL="C")
    tail = b"write /dev/stdout: no space left on device\n"
    for extra, want in (([], 0), (["-error-status"], 1)):
        with open("/dev/full", "wb") as full:
            proc = subprocess.run(["transcarta"] + extra + EXAMPLE, executable=program, stdout=full,
                                  stderr=subprocess.PIPE, cwd=ROOT, env=env, timeout=120)
        # The warnings until the first write, then the failure.
        before = proc.stderr[:-len(tail)]
        if proc.returncode != want or not proc.stderr.endswith(tail) or not page.stderr.startswith(before):
            problems.append(f"/dev/full {extra}: status {proc.returncode}, stderr {proc.stderr[-200:]!r}")

    # A file-size limit below the page's size: the write fails instead of SIGXFSZ killing the process.
    limit = 4096
    out = os.path.join(tmp, "page.html")

    def limited():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    with open(out, "wb") as f:
        proc = subprocess.run(["transcarta", "-error-status"] + EXAMPLE, executable=program, stdout=f,
                              stderr=subprocess.PIPE, cwd=ROOT, env=env, timeout=120, preexec_fn=limited)
    written = open(out, "rb").read()
    if proc.returncode != 1 or not proc.stderr.endswith(b"write /dev/stdout: file too large\n") \
            or written != page.stdout[:limit]:
        problems.append(f"file-size limit: status {proc.returncode}, {len(written)} bytes, "
                        f"stderr {proc.stderr[-200:]!r}")

    # A reader that closes the pipe early: the process ends by SIGPIPE. The
    # page is larger than any pipe's buffer, so the program is still writing.
    big = os.path.join(tmp, "big.html")
    with open(big, "w", encoding="utf-8") as f:
        f.write('{{printf "%01000000d" 0}}')
    proc = subprocess.Popen(["transcarta", "-error-status", EXAMPLE[0], big, EXAMPLE[2]], executable=program, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, cwd=ROOT, env=env, restore_signals=True)
    proc.stdout.read(1)
    proc.stdout.close()
    if proc.wait(timeout=120) != -signal.SIGPIPE:
        problems.append(f"closed pipe: status {proc.returncode}, want death by SIGPIPE")
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(argv[1])
    with tempfile.TemporaryDirectory() as tmp:
        problems = error_status_cases(program) + options_file_cases(program, tmp) + write_failure_cases(program, tmp)
    for p in problems:
        print("FAIL " + p.replace("\n", "\n  "))
    print("ok" if not problems else f"{len(problems)} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
