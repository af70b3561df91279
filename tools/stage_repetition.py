#!/usr/bin/env python3
"""How much of the stage files repeats: the lines of every object entry that another stage
file also holds, with object ids ignored (an object's own id, its parent id and the ids in
references are not compared, so a camera pair copied with other ids still counts as repeated).

    tools/stage_repetition.py [--ref REV] [FOLDER]    (default assets/stages)

With --ref, the files are read from that git revision instead of the working tree.
"""
import argparse
import json
import subprocess
import sys
from pathlib import Path


def strip_ids(value, top=True):
    """The value with every id replaced, so that only the object's own content compares."""
    if isinstance(value, dict):
        out = {}
        for key, v in value.items():
            if top and key in ("id", "parent"):
                continue
            if key == "object" and isinstance(v, (int, str)):
                out[key] = "#"
                continue
            out[key] = strip_ids(v, False)
        return out
    if isinstance(value, list):
        return [strip_ids(v, False) for v in value]
    return value


def object_spans(text):
    """(first line, last line) of each entry of the top-level "objects" list, by brace depth."""
    spans, depth, start, in_string, escape, line = [], 0, None, False, False, 1
    objects_depth = None
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\n":
            line += 1
        if in_string:
            if escape:
                escape = False
            elif c == "\\":
                escape = True
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            if objects_depth is None and text.startswith('"objects"', i):
                objects_depth = depth + 1  # the list sits one level below the document
        elif c in "{[":
            depth += 1
            if objects_depth is not None and c == "{" and depth == objects_depth + 1:
                start = line
        elif c in "}]":
            if objects_depth is not None and c == "}" and depth == objects_depth + 1:
                spans.append((start, line))
            depth -= 1
        elif c == "/" and text.startswith("//", i):  # comments are allowed in assets
            while i < len(text) and text[i] != "\n":
                i += 1
            continue
        i += 1
    return spans


def read_files(folder, ref):
    if ref is None:
        return {p.name: p.read_text() for p in sorted(Path(folder).glob("*.json"))}
    names = subprocess.run(["git", "ls-tree", "--name-only", f"{ref}:{folder}"], check=True,
                           capture_output=True, text=True).stdout.split()
    return {n: subprocess.run(["git", "show", f"{ref}:{folder}/{n}"], check=True,
                              capture_output=True, text=True).stdout
            for n in sorted(names) if n.endswith(".json")}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", nargs="?", default="assets/stages")
    parser.add_argument("--ref", help="read the files from this git revision")
    args = parser.parse_args()

    files = read_files(args.folder, args.ref)
    entries = {}  # file -> [(key, lines)]
    seen_in = {}  # key -> files holding it
    for name, text in files.items():
        doc = json.loads("\n".join(l for l in text.splitlines()
                                   if not l.lstrip().startswith("//")))
        spans = object_spans(text)
        if len(spans) != len(doc["objects"]):
            sys.exit(f"{name}: could not find the lines of every object")
        rows = []
        for obj, (first, last) in zip(doc["objects"], spans):
            key = json.dumps(strip_ids(obj), sort_keys=True)
            rows.append((key, last - first + 1))
            seen_in.setdefault(key, set()).add(name)
        entries[name] = rows

    total_lines = sum(len(t.splitlines()) for t in files.values())
    repeated = 0
    for name, rows in entries.items():
        mine = sum(n for key, n in rows if len(seen_in[key]) > 1)
        repeated += mine
        print(f"{name:28} {len(files[name].splitlines()):5} lines, {mine:5} repeated")
    share = repeated / total_lines if total_lines else 0
    print(f"{'all stages':28} {total_lines:5} lines, {repeated:5} repeated ({share:.1%})")


if __name__ == "__main__":
    main()
