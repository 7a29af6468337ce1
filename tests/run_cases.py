#!/usr/bin/env python3
"""Runs the end-to-end cases of tests/cases against the built program.

Each case is a folder holding case.json and its expected outputs:

  case.json   {"args": [...], "stdin": "file", "exit": 0}
              args are passed after the program's name; in them {case} is
              the case folder and {data} the shared tests/data folder, both
              relative to the repository root, where the program runs.
              "stdin" (optional) names a file of the case folder fed to
              standard input (otherwise standard input is empty); "exit"
              defaults to 0. "known_fault" (optional) says why the
              program does not yet give the expected output: the case then
              passes while it fails, and fails once it passes, so that the
              note is removed with the fault.
  stdout      the exact bytes expected on standard output, or
  stdout.re   a Python regular expression the whole output must match;
  stderr      the exact bytes expected on standard error, or
  stderr.re   a regular expression (dates, stack traces).

A missing expectation means the stream must stay empty. Expected files are
read as bytes; regular expressions are matched against the output decoded
as UTF-8 with replacement, with "." matching line feeds too.

Usage: run_cases.py PROGRAM CASES_DIR [CASE...] [--update]
  --update writes the actual outputs as the exact expectations of the named
  cases (never over a .re file): for making new cases, to be read before
  they are committed.
"""
import json
import os
import re
import subprocess
import sys


def expand(arg, case_rel, data_rel):
    return arg.replace("{case}", case_rel).replace("{data}", data_rel)


def check(name, stream, actual, case_dir, update):
    exact = os.path.join(case_dir, stream)
    pattern = os.path.join(case_dir, stream + ".re")
    if os.path.exists(pattern):
        with open(pattern, encoding="utf-8") as f:
            regex = f.read()
        if re.fullmatch(regex, actual.decode("utf-8", "replace"), re.S):
            return None
        return f"{stream} does not match {stream}.re:\n{actual.decode('utf-8', 'replace')}"
    if update:
        if actual:
            with open(exact, "wb") as f:
                f.write(actual)
        elif os.path.exists(exact):
            os.remove(exact)
        return None
    want = b""
    if os.path.exists(exact):
        with open(exact, "rb") as f:
            want = f.read()
    if actual == want:
        return None
    return f"{stream} differs:\n--- want\n{shorten(want)}\n--- got\n{shorten(actual)}"


def shorten(data, limit=2000):
    text = repr(data)
    return text if len(text) <= limit else text[:limit // 2] + " ... " + text[-limit // 2:]


def run_case(program, root, cases_dir, name, update):
    case_dir = os.path.join(cases_dir, name)
    with open(os.path.join(case_dir, "case.json"), encoding="utf-8") as f:
        case_desc = json.load(f)
    case_rel = os.path.relpath(case_dir, root)
    data_rel = os.path.relpath(os.path.join(os.path.dirname(os.path.abspath(cases_dir)), "data"), root)
    args = [expand(a, case_rel, data_rel) for a in case_desc.get("args", [])]
    stdin = b""
    if "stdin" in case_desc:
        with open(os.path.join(case_dir, case_desc["stdin"]), "rb") as f:
            stdin = f.read()
    env = dict(os.environ, LC_ALL="C")
    proc = subprocess.run(["transcarta"] + args, executable=program, input=stdin, capture_output=True,
                          cwd=root, env=env, timeout=120)
    problems = []
    want_exit = case_desc.get("exit", 0)
    if proc.returncode != want_exit:
        problems.append(f"exit status {proc.returncode}, want {want_exit}")
    for stream, actual in (("stdout", proc.stdout), ("stderr", proc.stderr)):
        p = check(name, stream, actual, case_dir, update)
        if p:
            problems.append(p)
    fault = case_desc.get("known_fault")
    if fault:
        return [f"known fault no longer shows: {fault}"] if not problems else []
    return problems


def main(argv):
    update = "--update" in argv
    argv = [a for a in argv if a != "--update"]
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(argv[1])
    cases_dir = os.path.abspath(argv[2])
    root = os.path.dirname(os.path.dirname(cases_dir))  # tests/cases -> repository root
    names = argv[3:] or sorted(d for d in os.listdir(cases_dir) if os.path.exists(os.path.join(cases_dir, d, "case.json")))
    failed = 0
    for name in names:
        problems = run_case(program, root, cases_dir, name, update)
        if problems:
            failed += 1
            print(f"FAIL {name}")
            for p in problems:
                print("  " + p.replace("\n", "\n  "))
        else:
            print(f"ok   {name}")
    print(f"{len(names) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
