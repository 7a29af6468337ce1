#!/usr/bin/env python3
"""Prints the include graph of the libraries and fails on an arrow that
points the wrong way.

Each library is a folder of sources. LAYERS lists, for every folder whose
code goes into the program, the folders it may include besides itself; the
lists are read bottom up, so a folder may only name folders listed above
it. Test, testing and benchmark sources may include what their folder's
code may include, plus the test tools; the folders that hold only tools,
benchmarks, fuzz targets and end-to-end tests may include anything.

Usage: include_graph.py [ROOT]   (default: the repository holding this file)
Exit status 0 when every arrow is allowed, 1 otherwise.
"""
import collections
import os
import re
import sys

LAYERS = {
    "util": [],
    "platform": ["util"],
    "edi": ["util", "platform"],
    "structure": ["util", "platform", "edi"],
    "deconstruct": ["util", "platform", "edi", "structure"],
    "transcarta/document": ["util", "platform", "edi", "structure", "deconstruct"],
    "htmltemplate/language": ["util", "platform"],
    "htmltemplate/escaper": ["util", "platform", "htmltemplate/language"],
    "htmltemplate": ["util", "platform", "htmltemplate/language", "htmltemplate/escaper"],
    "transcarta": ["util", "platform", "edi", "structure", "deconstruct", "transcarta/document",
                   "htmltemplate/language", "htmltemplate/escaper", "htmltemplate"],
    "reference": [],
    "check": ["util", "platform", "edi", "structure", "deconstruct", "transcarta/document",
              "htmltemplate/language", "htmltemplate/escaper", "htmltemplate", "transcarta", "reference"],
}
# Folders whose sources are compiled into a library of another folder: one
# library, so they may include each other.
PART_OF = {"check/lsp": "check"}
# What tests of a library may use beyond the library's own arrows.
TEST_TOOLS = ["tools/gen"]
# Folders of tools, benchmarks, fuzz targets and end-to-end tests.
FREE = ("tools", "bench", "fuzz", "tests", "build", ".git")
TEST_SUFFIXES = ("_test.cc", "_testing.h", "_bench.cc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(path):
    folder = os.path.dirname(path)
    return PART_OF.get(folder, folder)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    root = os.path.abspath(root)
    # The declared order must itself point down: a folder names only earlier ones.
    seen = []
    problems = []
    for lib, deps in LAYERS.items():
        for d in deps:
            if d not in seen:
                problems.append(f"layer table: {lib} may include {d}, which is not listed above it")
        seen.append(lib)

    graph = collections.defaultdict(collections.Counter)
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        top = rel_dir.split(os.sep)[0]
        if top in FREE or top.startswith("build"):
            dirnames[:] = []
            continue
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith((".cc", ".h")):
                continue
            rel = os.path.normpath(os.path.join(rel_dir, name))
            src = folder_of(rel)
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                text = f.read()
            is_test = name.endswith(TEST_SUFFIXES)
            for target in INCLUDE.findall(text):
                dst = folder_of(target)
                if dst == src or not dst:
                    continue
                graph[src][dst] += 1
                if src not in LAYERS:
                    problems.append(f"{rel}: folder {src} is not in the layer table")
                    continue
                allowed = LAYERS[src] + (TEST_TOOLS if is_test else [])
                if dst not in allowed:
                    problems.append(f"{rel}: includes {target} ({src} -> {dst} is not allowed)")

    for src in sorted(graph):
        arrows = ", ".join(f"{dst} ({n})" for dst, n in sorted(graph[src].items()))
        print(f"{src} -> {arrows}")
    for p in sorted(set(problems)):
        print(f"error: {p}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
