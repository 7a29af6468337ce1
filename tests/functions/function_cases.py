#!/usr/bin/env python3
"""The nine functions, the builtins and the methods on odd arguments.

Usage: function_cases.py TRANSCARTA            runs every case
       function_cases.py --record TRANSCARTA GOREF
                                               writes expected.json, from a
                                               build of tools/goref

cases.txt holds one template per line: a call with nil, a missing map value,
an empty or wrong-kind argument, or the wrong number of arguments, and the
Document's values compared and printed. Each is rendered on
examples/sample.edi, or on tests/functions/NAME.edi when the line starts with
"[NAME] ", with the extra values JSON when it starts with
"[-extra-data=JSON] " (JSON without "] "); the page (with its error block, if any) and the exit status must be
as recorded. The run's own date (.Extra.date, today as DD-MM-YYYY) is kept
in expected.json as {today}. The expected pages were made with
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
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
MEDEUR = os.path.join(ROOT, "examples", "medeur.json")
INPUT = os.path.join(ROOT, "examples", "sample.edi")
DUMP = os.path.join(ROOT, "tools", "goref", "dump.tmpl")
# Stands in expected.json for the date of the run.
TODAY = "{today}"

# goref's types live in package main; the program's in these packages.
PACKAGES = {
    "MedicalGroups": "document", "MedicalGroup": "document", "MedicationPrescription": "document",
    "MedicationPrescriptions": "document", "Document": "document", "JournalEntry": "document",
    "JournalEntries": "document",
    "Patient": "deconstruct", "Practitioner": "deconstruct", "EdiDate": "deconstruct",
    "KeyValue": "deconstruct", "PatientName": "deconstruct", "Address": "deconstruct",
    "JournalLine": "deconstruct", "Measurement": "deconstruct",
}


def cases():
    with open(os.path.join(HERE, "cases.txt")) as f:
        return [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]


def split_case(line):
    """The options, the interchange and the template of a line of cases.txt."""
    options = []
    m = re.match(r"\[(-extra-data=.*?)\] ", line)
    if m:
        options.append(m.group(1))
        line = line[m.end():]
    m = re.match(r"\[(\w+)\] ", line)
    if m:
        return options, os.path.join(HERE, m.group(1) + ".edi"), line[m.end():]
    return options, INPUT, line


def render(program, line, tmp):
    options, edi, text = split_case(line)
    path = os.path.join(tmp, "t.html")
    with open(path, "w") as f:
        f.write(text)
    r = subprocess.run([program] + options + [MEDEUR, path, edi], capture_output=True)
    return r.returncode, r.stdout.decode("utf-8", "replace")


def error_block(text):
    escaped = html.escape(text, quote=True).replace("&quot;", "&#34;").replace("&#x27;", "&#39;")
    return '<div class="error"><strong>Error:</strong> ' + escaped + "</div>"


def ours_names(text):
    """text with goref's type names (main.X) spelt as the program's."""
    return re.sub(r"\bmain\.([A-Z]\w*)", lambda m: PACKAGES.get(m.group(1), "main") + "." + m.group(1), text)


def dump_document(program, options, edi, tmp, n):
    """The Document of edi as JSON, in a file for goref."""
    doc = subprocess.run([program] + options + [MEDEUR, DUMP, edi], capture_output=True, check=True).stdout.decode()
    doc = doc.removeprefix("<script>").rstrip("\n").removesuffix("</script>")
    path = os.path.join(tmp, f"{n}-{os.path.basename(edi)}.json")
    with open(path, "w") as f:
        f.write(doc)
    return path


def record(program, goref):
    out = {}
    with tempfile.TemporaryDirectory() as tmp:
        docs = {}
        for line in cases():
            options, edi, text = split_case(line)
            key = (tuple(options), edi)
            if key not in docs:
                docs[key] = dump_document(program, options, edi, tmp, len(docs))
            path = os.path.join(tmp, "t.html")
            with open(path, "w") as f:
                f.write(text)
            g = subprocess.run([goref, path, docs[key]], capture_output=True)
            page = ours_names(g.stdout.decode())
            if g.returncode == 4:
                # The warnings of unreadable dates come before the error.
                err = re.sub(r"\A(EdiDate: [^\n]*\n)*", "", g.stderr.decode()).strip()
                page = error_block(ours_names(err)) + page
            elif g.returncode != 0:
                sys.exit(f"{line}: goref status {g.returncode}: {g.stderr!r}")
            out[line] = page.replace(time.strftime("%d-%m-%Y"), TODAY)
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
            want = expected[text].replace(TODAY, time.strftime("%d-%m-%Y"))
            if status != 0 or page != want:
                failures += 1
                print(f"FAIL {text}\n  got  ({status}) {page!r}\n  want (0) {want!r}")
    n = len(cases())
    print(f"{n - failures} of {n} function cases passed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
