#!/usr/bin/env python3
"""The manual agrees with the code.

The option tables of the README ("Usage") and of the manual pages
(man/*.1.in, OPTIONS) must list exactly the options of each program's own
listing (-help), with the same defaults and help texts; and -version, the
manual pages, CHANGELOG.md and the package's changelog must carry the
project's version.

Usage: option_tables.py TRANSCARTA TRANSCARTA_CHECK VERSION
"""
import ast
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def listing(program):
    """name -> (default, help) from the program's -help listing."""
    proc = subprocess.run([program, "-help"], capture_output=True, text=True, timeout=60)
    lines = proc.stderr.split("\n")
    assert lines[0].startswith("Usage of "), proc.stderr
    options = {}
    name = None
    for line in lines[1:]:
        m = re.fullmatch(r"  -(\S+)( string)?(?:\t(.*))?", line)
        if m:
            name = m.group(1)
            options[name] = {"text": bool(m.group(2)), "help": m.group(3) or ""}
        elif line.startswith("    \t") and name:
            sep = "\n" if options[name]["help"] else ""
            options[name]["help"] += sep + line[5:]
    out = {}
    for name, o in options.items():
        help_text, default = o["help"], "" if o["text"] else "false"
        m = re.fullmatch(r"(.*) \(default (.*)\)", help_text, re.S)
        if m:
            help_text = m.group(1)
            default = ast.literal_eval(m.group(2)) if o["text"] else m.group(2)
        out[name] = (default, help_text)
    return out


def readme_table():
    text = open(os.path.join(ROOT, "README.md"), encoding="utf-8").read()
    usage = text[text.index("## Usage\n"):]
    usage = usage[:usage.index("\n## ", 1)]
    out = {}
    for m in re.finditer(r"^\| `-([^`]+)` \|([^|]*)\|(.*) \|$", usage, re.M):
        out[m.group(1)] = (m.group(2).strip(), m.group(3).strip())
    return out


def unescape_groff(line):
    return line.replace("\\-", "-").replace("\\(dq", '"').replace("\\(aq", "'").replace("\\e", "\\")


def man_table(page):
    text = open(os.path.join(ROOT, "man", page), encoding="utf-8").read()
    section = text[text.index(".SH OPTIONS\n"):]
    section = section[:section.index("\n.SH ", 1)]
    out = {}
    entries = section.split(".TP\n")[1:]
    for entry in entries:
        lines = entry.split("\n")
        m = re.fullmatch(r"\.BI? \\-(\S+?)(?: \" \w+\")?", lines[0])
        if not m:
            assert lines[0].startswith(".BR \\-h "), f"{page}: an option entry of unknown form: {lines[0]}"
            continue
        name = unescape_groff(m.group(1))
        help_text = unescape_groff(lines[1])
        d = re.fullmatch(r"Default: (.*)\.", lines[3]) if len(lines) > 3 and lines[2] == ".br" else None
        assert d, f"{page}: -{name} lacks its 'Default:' line"
        default = "" if d.group(1) == "empty" else d.group(1)
        out[name] = (default, help_text)
    return out


def compare(where, documented, actual):
    problems = []
    for name in sorted(set(actual) - set(documented)):
        problems.append(f"{where}: -{name} is missing")
    for name in sorted(set(documented) - set(actual)):
        problems.append(f"{where}: -{name} is no option of the program")
    for name in sorted(set(actual) & set(documented)):
        if documented[name][0] != actual[name][0]:
            problems.append(f"{where}: -{name} default {documented[name][0]!r}, program {actual[name][0]!r}")
        if documented[name][1] != actual[name][1]:
            problems.append(f"{where}: -{name} help {documented[name][1]!r}, program {actual[name][1]!r}")
    return problems


def versions(transcarta, check, version):
    problems = []
    for program, name in ((transcarta, "transcarta"), (check, "transcarta-check")):
        proc = subprocess.run([program, "-version"], capture_output=True, text=True, timeout=60)
        if (proc.returncode, proc.stdout, proc.stderr) != (0, f"{name} {version}\n", ""):
            problems.append(f"{name} -version: {(proc.returncode, proc.stdout, proc.stderr)!r}")
    changelog = open(os.path.join(ROOT, "CHANGELOG.md"), encoding="utf-8").read()
    m = re.search(r"^## (\S+)", changelog, re.M)
    if not m or m.group(1) != version:
        problems.append(f"CHANGELOG.md: the newest entry is {m and m.group(1)!r}, the project {version!r}")
    debian = open(os.path.join(ROOT, "packaging", "changelog.in"), encoding="utf-8").readline()
    if not debian.startswith(f"transcarta ({version}) "):
        problems.append(f"packaging/changelog.in: the newest entry is {debian.strip()!r}, the project {version!r}")
    for page in ("transcarta.1.in", "transcarta-check.1.in"):
        head = open(os.path.join(ROOT, "man", page), encoding="utf-8").readline()
        if '"transcarta @PROJECT_VERSION@"' not in head:
            problems.append(f"man/{page}: the title line does not carry the project's version")
    return problems


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    transcarta, check, version = argv[1:]
    main_options = listing(transcarta)
    problems = compare("README.md (Usage)", readme_table(), main_options)
    problems += compare("man/transcarta.1.in", man_table("transcarta.1.in"), main_options)
    problems += compare("man/transcarta-check.1.in", man_table("transcarta-check.1.in"), listing(check))
    problems += versions(transcarta, check, version)
    for p in problems:
        print("FAIL " + p)
    print("ok" if not problems else f"{len(problems)} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
