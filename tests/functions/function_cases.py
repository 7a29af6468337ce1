#!/usr/bin/env python3
"""The nine functions, the builtins and the methods on odd arguments.

Usage: function_cases.py TRANSCARTA            runs every case
       function_cases.py --record TRANSCARTA GOREF
                                               writes expected.json, from a
                                               build of tools/goref

cases.txt holds one template per line: a call with nil, a missing map value,
an empty or wrong-kind argument, or the wrong number of arguments. Each is
rendered on examples/sample.edi; the page (with its error block, if any) and
the exit status must be as recorded. The expected pages were made with
tools/goref, which executes the same template on the same Document with the
reference engine (its type names, main.X, are the program's own package
names here).
"""
import html
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
MEDEUR = os.path.join(ROOT, "examples", "medeur.json")
INPUT = os.path.join(ROOT, "examples", "sample.edi")
DUMP = os.path.join(ROOT, "tools", "goref", "dump.tmpl")

# goref's types live in package main; the program's in these packages.
PACKAGES = {
    "MedicalGroups": "document", "MedicalGroup": "document", "MedicationPrescription": "document",
    "MedicationPrescriptions": "document", "Document": "document", "JournalEntry": "document",
    "Patient": "deconstruct", "Practitioner": "deconstruct", "EdiDate": "deconstruct",
}


def cases():
    with open(os.path.join(HERE, "cases.txt")) as f:
        return [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]


def render(program, text, tmp):
    path = os.path.join(tmp, "t.html")
    with open(path, "w") as f:
        f.write(text)
    r = subprocess.run([program, MEDEUR, path, INPUT], capture_output=True)
    return r.returncode, r.stdout.decode("utf-8", "replace")


def error_block(text):
    escaped = html.escape(text, quote=True).replace("&quot;", "&#34;").replace("&#x27;", "&#39;")
    return '<div class="error"><strong>Error:</strong> ' + escaped + "</div>"


def record(program, goref):
    out = {}
    with tempfile.TemporaryDirectory() as tmp:
        doc = subprocess.run([program, MEDEUR, DUMP, INPUT], capture_output=True, check=True).stdout.decode()
        doc = doc.removeprefix("<script>").rstrip("\n").removesuffix("</script>")
        doc_path = os.path.join(tmp, "doc.json")
        with open(doc_path, "w") as f:
            f.write(doc)
        for text in cases():
            path = os.path.join(tmp, "t.html")
            with open(path, "w") as f:
                f.write(text)
            g = subprocess.run([goref, path, doc_path], capture_output=True)
            page = g.stdout.decode()
            if g.returncode == 4:
                err = re.sub(r"\bmain\.([A-Z]\w*)", lambda m: PACKAGES.get(m.group(1), "main") + "." + m.group(1),
                             g.stderr.decode().strip())
                page = error_block(err) + page
            elif g.returncode != 0:
                sys.exit(f"{text}: goref status {g.returncode}: {g.stderr!r}")
            out[text] = page
    with open(os.path.join(HERE, "expected.json"), "w") as f:
        json.dump(out, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--record":
        record(sys.argv[2], sys.argv[3])
        return
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(os.path.join(HERE, "expected.json")) as f:
        expected = json.load(f)
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for text in cases():
            status, page = render(sys.argv[1], text, tmp)
            if status != 0 or page != expected[text]:
                failures += 1
                print(f"FAIL {text}\n  got  ({status}) {page!r}\n  want (0) {expected[text]!r}")
    n = len(cases())
    print(f"{n - failures} of {n} function cases passed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
