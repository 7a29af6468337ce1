#!/usr/bin/env python3
"""Deep data and deep templates under small stacks.

Usage: deep_cases.py TRANSCARTA            runs every case under ulimit -s of
                                           512 KB, 2 MB and 8 MB
       deep_cases.py --record GOTMPL_RUN   prints the expected digests, made
                                           with a reference runner (see
                                           tools/tmplrun for the contract)

Each case is a template and -extra-data nested almost as deep as a JSON
reader accepts, or a template nested or recursing as deep as the language
allows. The program must give the expected page (its SHA-256 and length are
below, made with the reference runner on the same template and data) or the
expected error block, and exit 0, whatever the stack limit.
"""
import hashlib
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MEDEUR = os.path.join(ROOT, "examples", "medeur.json")
INPUT = os.path.join(ROOT, "examples", "sample.edi")
STACKS_KB = [512, 2048, 8192]


def nested(depth):
    d = "null"
    for _ in range(depth):
        d = '{"a":' + d + '}'
    return '{"a":' + d + '}'


EXTRA = nested(9998)

# name: template, with X for the data root (.Extra here, dot for the reference)
PAGES = {
    "field": "{{X.a}}",
    "printf": '{{printf "%v" X.a}}',
    "html": "{{html X.a}}",
    "js": "{{js X.a}}",
    "urlquery": "{{urlquery X.a}}",
    "script": "<script>var x = {{X.a}};</script>",
    "nested_if": "{{if X}}" * 1001 + "x" + "{{end}}" * 1001,
    "else_if": "{{if not X}}" + "{{else if not X}}" * 1000 + "{{else}}y{{end}}",
}

# Expected digests and lengths, made with --record.
RECORDED = {
    'field': ('9cb8af4fb50febcd87c7ca99e57a2251e6b78f6d4116757b650d907227c33408', 69997),
    'printf': ('9cb8af4fb50febcd87c7ca99e57a2251e6b78f6d4116757b650d907227c33408', 69997),
    'html': ('9cb8af4fb50febcd87c7ca99e57a2251e6b78f6d4116757b650d907227c33408', 69997),
    'js': ('685269c3abb9436276f6f48f740723b2f20930968a4bad3882d83a899e7ed886', 70001),
    'urlquery': ('8a338fea60152d2fba04f1a705e170513740733f9d4776ebbe0ca34c77e6cce1', 129983),
    'script': ('305a47ba50741269c041225d9a50bc115bbfd61068d93280a88c58b3c595eeff', 60018),
    'nested_if': ('2d711642b726b04401627ca9fbac32f5c8530fb1903cc4db02258717921a4881', 1),
    'else_if': ('a1fce4363854ff888cff4b8e7875d600c2682390412a8cf79b37d0b11148b0fa', 1),
}

# The JSON function is the program's own: its page is the value's JSON text,
# HTML-escaped in a text context.
JSON_TEMPLATE = "{{JSON X.a}}"
JSON_PAGE = EXTRA[len('{"a":'):-1].replace('"', "&#34;").encode()

# Cases whose expected output is an error block: template, texts it must hold.
ERRORS = {
    "eq": ("{{eq X.a X.a}}", ["error calling eq: non-comparable type map[a:map[a:map[a:"]),
    "recursion": ('{{define "r"}}{{if .}}a{{template "r" .}}{{end}}{{end}}{{template "r" X}}',
                  ["exceeded maximum template depth (100000)"]),
}


def digest(data):
    return hashlib.sha256(data).hexdigest(), len(data)


def record(runner):
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, "data.json")
        with open(data, "w") as f:
            f.write(EXTRA)
        for name, text in PAGES.items():
            path = os.path.join(tmp, name + ".tmpl")
            with open(path, "w") as f:
                f.write(text.replace("X.", ".").replace("X", "."))
            r = subprocess.run([runner, path, data], capture_output=True)
            if r.returncode != 0:
                sys.exit(f"{name}: reference status {r.returncode}: {r.stderr[:200]!r}")
            print(f"    {name!r}: {digest(r.stdout)!r},")


def run_case(program, text, stack_kb, tmp):
    path = os.path.join(tmp, "page.html")
    with open(path, "w") as f:
        f.write(text.replace("X", ".Extra"))
    cmd = f'ulimit -s {stack_kb} && exec "$0" "$@"'
    return subprocess.run(["bash", "-c", cmd, program, "-extra-data=" + EXTRA, MEDEUR, path, INPUT],
                          capture_output=True, timeout=600)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--record":
        record(sys.argv[2])
        return
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for stack_kb in STACKS_KB:
            for name, text in PAGES.items():
                r = run_case(program, text, stack_kb, tmp)
                got = digest(r.stdout)
                want = tuple(RECORDED[name])
                if r.returncode != 0 or got != want:
                    failures += 1
                    print(f"FAIL {name} at {stack_kb} KB: status {r.returncode}, page {got}, want {want}; "
                          f"stdout starts {r.stdout[:200]!r}; stderr ends {r.stderr[-300:]!r}")
            r = run_case(program, JSON_TEMPLATE, stack_kb, tmp)
            if r.returncode != 0 or r.stdout != JSON_PAGE:
                failures += 1
                print(f"FAIL json at {stack_kb} KB: status {r.returncode}; stdout starts {r.stdout[:200]!r}")
            for name, (text, needles) in ERRORS.items():
                r = run_case(program, text, stack_kb, tmp)
                out = r.stdout.decode("utf-8", "replace").replace("&#34;", '"').replace("&lt;", "<")
                out = out.replace("&gt;", ">").replace("&amp;", "&")
                if r.returncode != 0 or '<div class="error">' not in out or any(n not in out for n in needles):
                    failures += 1
                    print(f"FAIL {name} at {stack_kb} KB: status {r.returncode}; "
                          f"stdout starts {r.stdout[:300]!r}; stderr ends {r.stderr[-300:]!r}")
                # The error block is written straight to standard output, the
                # page through its buffer: take the block out, then the page
                # must be the 100000 levels' output.
                start = out.find('<div class="error">')
                page = out[:start] + out[out.find("</div>", start) + len("</div>"):]
                if name == "recursion" and page != "a" * 100000:
                    failures += 1
                    print(f"FAIL recursion at {stack_kb} KB: the page before the error is cut short")
    total = len(STACKS_KB) * (len(PAGES) + 1 + len(ERRORS))
    print(f"{total - failures} of {total} deep cases passed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
