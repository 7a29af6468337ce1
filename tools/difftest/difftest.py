#!/usr/bin/env python3
"""Differential run of the template engine against a reference runner.

Usage: difftest.py OURS REFERENCE [--count N] [--seed S] [--jobs J] [--keep DIR]

OURS and REFERENCE are programs with the same contract: `PROG TEMPLATE_FILE
DATA_FILE`, exit status 0 (output), 3 (parse error), 4 (execution error, the
output before it) or 2 (usage), the error text on standard error. The script
generates N templates (default 1000) from seed S (default 1), escaper-heavy:
every HTML, attribute, URL, script, style and comment context, with actions,
branches, ranges, trim markers and pipelines, over random JSON data. It runs
both programs on each case and prints every case whose status, output or
error text differ, then a summary. With --keep, each mismatching case is
written to DIR as NNNN.tmpl and NNNN.json.
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

TEXTS = ["a", " ", "<", ">", "&", '"', "'", "=", "/", "*", "\\", "\n", "`", "(", ")", ";", ":", "?", "#",
         "<!--", "-->", "</", "x y", "javascript:", "//", "/*", "*/", "{", "}", ",", "url(", "\t", "&amp;",
         "<b>", "</script>", "</style>", "\u00e9", "\u2028", "${", "+", "-", ".", "%", "@", "<a ", "0"]

OPENERS = [
    "<p>", "<a href=\"", "<a href='", "<a href=", "<a title=\"", "<a title=", "<img src=\"", "<img srcset=\"",
    "<a onclick=\"", "<a onclick='", "<a style=\"", "<a style='", "<script>", "<script type=\"text/template\">",
    "<script type=\"application/json\">", "<style>", "<textarea>", "<title>", "<!-- ", "<a ", "<input ",
    "<a href=\"?q=", "<a href=\"/p#", "<iframe srcdoc=\"", "<div data-x=\"", "<a xlink:href=\"",
    "<script>var s = '", "<script>var s = \"", "<script>var t = `", "<script>/", "<script>x = /re",
    "<style>p { color: ", "<style>p { background: url(", "<style>p { background: url('", "<style>a[x=\"",
    "<style>/* ", "<a style=\"background: url(", "<style>url(", "<svg><a xlink:href=\"", "<math>",
]

CLOSERS = ["\"", "'", ">", "</a>", "</script>", "</style>", "</textarea>", "</title>", " -->", ")", "');", "\";",
           "`;", "/;", " }", "\">", "'>", ""]

PIPES = [".", ".a", ".b", ".l", ".m", ".n", ".m.k", "index .l 0", "printf \"%v\" .", "printf \"%q\" .a",
         "printf \"%d\" .n", "printf \"%s|%v\" .a .n", "html .a", "js .a", "urlquery .a", "print .a .n",
         "len .l", ". | html", ".a | printf \"%q\"", "eq .a .b", "not .a", "and .a .b", "or .n .a",
         "1", "1.5", "\"s<\"", "`r'`", "true", "nil | print", "0x10", "-1e3", "'a'"]


def gen_action(r, depth):
    k = r.random()
    if depth > 2 or k < 0.55:
        trim_l = "- " if r.random() < 0.1 else ""
        trim_r = " -" if r.random() < 0.1 else ""
        return "{{" + trim_l + r.choice(PIPES) + trim_r + "}}"
    if k < 0.65:
        return "{{/* c */}}"
    body = gen_body(r, depth + 1)
    if k < 0.8:
        other = gen_body(r, depth + 1) if r.random() < 0.5 else None
        s = "{{if " + r.choice(PIPES) + "}}" + body
        if other is not None:
            s += "{{else}}" + other
        return s + "{{end}}"
    if k < 0.9:
        return "{{range " + r.choice([".l", ".m", ".", ".a", ".n"]) + "}}" + body + "{{end}}"
    return "{{with " + r.choice(PIPES) + "}}" + body + "{{end}}"


def gen_body(r, depth):
    parts = []
    for _ in range(r.randint(1, 4)):
        k = r.random()
        if k < 0.35:
            parts.append(r.choice(TEXTS))
        elif k < 0.55:
            parts.append(r.choice(OPENERS))
        elif k < 0.65:
            parts.append(r.choice(CLOSERS))
        else:
            parts.append(gen_action(r, depth))
    return "".join(parts)


def gen_template(r):
    return "".join(gen_body(r, 0) for _ in range(r.randint(1, 3)))


def gen_scalar(r):
    k = r.random()
    if k < 0.5:
        return "".join(r.choice(TEXTS) for _ in range(r.randint(0, 4)))
    if k < 0.7:
        return r.choice([0, 1, -1, 1.5, 1e21, 9223372036854775807, 4611686018427387904, 1e-7, 255, 3.0])
    if k < 0.85:
        return r.choice([True, False])
    return None


def gen_data(r):
    return {
        "a": gen_scalar(r), "b": gen_scalar(r), "n": r.choice([0, 1, 2, -3, 1.5, 1e21]),
        "l": [gen_scalar(r) for _ in range(r.randint(0, 3))],
        "m": {"k": gen_scalar(r), "z": gen_scalar(r)},
    }


def run(prog, tmpl_path, data_path):
    try:
        p = subprocess.run([prog, tmpl_path, data_path], capture_output=True, timeout=20)
        return p.returncode, p.stdout, p.stderr.decode("utf-8", "replace").strip()
    except subprocess.TimeoutExpired:
        return "timeout", b"", ""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("ours")
    ap.add_argument("reference")
    ap.add_argument("--count", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--keep")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    cases = [(gen_template(rng), gen_data(rng)) for _ in range(args.count)]
    tmp = tempfile.mkdtemp(prefix="difftest-")
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)

    def one(i):
        t, d = cases[i]
        tp, dp = os.path.join(tmp, f"{i}.tmpl"), os.path.join(tmp, f"{i}.json")
        with open(tp, "w", encoding="utf-8") as f:
            f.write(t)
        with open(dp, "w", encoding="utf-8") as f:
            json.dump(d, f)
        got, want = run(args.ours, tp, dp), run(args.reference, tp, dp)
        os.unlink(tp)
        os.unlink(dp)
        return i, got, want

    mismatches = 0
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for i, got, want in pool.map(one, range(len(cases))):
            if got == want:
                continue
            mismatches += 1
            t, d = cases[i]
            print(f"--- case {i}\ntemplate: {t!r}\ndata: {json.dumps(d)}")
            print(f"ours:      {got[0]} {got[1]!r} {got[2]!r}")
            print(f"reference: {want[0]} {want[1]!r} {want[2]!r}")
            if args.keep:
                with open(os.path.join(args.keep, f"{i:04d}.tmpl"), "w", encoding="utf-8") as f:
                    f.write(t)
                with open(os.path.join(args.keep, f"{i:04d}.json"), "w", encoding="utf-8") as f:
                    json.dump(d, f)
    os.rmdir(tmp)
    print(f"{args.count} cases, seed {args.seed}: {mismatches} mismatches")
    sys.exit(1 if mismatches else 0)


if __name__ == "__main__":
    main()
