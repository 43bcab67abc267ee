#!/usr/bin/env python3
"""Checks the direction of #include lines between the source folders.

Every folder sits on a layer; a file may include from its own layer and the ones below, never
from above. A core folder is wx-free: it includes no wx or GTK header and no header of a
window folder. The layers and today's exceptions are listed here and nowhere else.

    scripts/check-includes.py [SOURCE_ROOT]      exit 1 and one line per violation
"""
import os
import re
import sys

# Folders in order from the bottom up: (folder, layer, kind). "core" folders are wx-free.
LAYERS = [
    ("i18n", 0, "core"),
    ("device", 1, "core"),
    ("plotcore", 1, "core"),
    ("recordings", 2, "core"),
    ("session", 2, "core"),
    ("exchange", 2, "core"),
    ("sim", 3, "core"),
    ("water", 3, "core"),
    ("report", 3, "core"),
    ("cli", 3, "core"),
    ("fuzz", 3, "core"),
    ("resources", 4, "window"),
    ("plot", 5, "window"),
    ("live", 6, "window"),
    ("analysis", 6, "window"),
    ("settings", 6, "window"),
    ("print", 6, "window"),
    ("app", 7, "window"),
]
# Tests and benchmarks sit above everything and may include anything; they are not checked.
UNCHECKED = {"tests", "bench", "build", "docs", "po", "packaging", "scripts", "cmake", ".git"}

# Headers of the window toolkit, which no core file includes.
TOOLKIT = ("wx/", "gtk/", "gdk/")

# Includes that break the layers, file by file: only the window translation header, which sits
# beside the core one so that every file marks its texts the same way. Nothing new belongs here.
EXCEPTIONS = {
    "i18n/Tr.h": ["wx/string.h", "wx/translation.h"],
}

INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)[>"]')


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    layer = {folder: (rank, kind) for folder, rank, kind in LAYERS}
    sources = {}  # path relative to root -> top folder
    by_name = {}  # file name -> paths, for includes by bare name
    problems = []
    for top in sorted(os.listdir(root)):
        if not os.path.isdir(os.path.join(root, top)) or top in UNCHECKED or top.startswith("build"):
            continue
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".h", ".hpp", ".c", ".cpp")):
                    continue
                if top not in layer:
                    problems.append(f"{top}/: a folder with sources but no layer in scripts/check-includes.py")
                    break
                path = os.path.relpath(os.path.join(folder, name), root)
                sources[path] = top
                by_name.setdefault(name, []).append(path)

    used = set()
    for path, top in sorted(sources.items()):
        rank, kind = layer[top]
        allowed = EXCEPTIONS.get(path, [])
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                quote, header = m.groups()
                where = f"{path}:{number}: "
                if header.startswith(TOOLKIT):
                    if kind == "core":
                        if header in allowed:
                            used.add((path, header))
                        else:
                            problems.append(where + f"the wx-free folder {top}/ includes the toolkit header <{header}>")
                    continue
                if quote == "<":
                    continue
                beside = os.path.normpath(os.path.join(os.path.dirname(path), header))
                if beside in sources:
                    target = beside
                elif header in sources:
                    target = header
                elif len(by_name.get(os.path.basename(header), [])) == 1:
                    target = by_name[os.path.basename(header)][0]
                else:
                    continue  # a system or generated header
                their = sources[target]
                their_rank, their_kind = layer[their]
                fault = None
                if kind == "core" and their_kind == "window":
                    fault = f"the wx-free folder {top}/ includes the window header {target}"
                elif their_rank > rank:
                    fault = f"{top}/ (layer {rank}) includes {target} from the layer above, {their}/ ({their_rank})"
                if not fault:
                    continue
                if target in allowed:
                    used.add((path, target))
                else:
                    problems.append(where + fault)

    if not problems:
        for path, headers in sorted(EXCEPTIONS.items()):
            for header in headers:
                if (path, header) not in used:
                    print(f"note: the exception {path} -> {header} no longer occurs; delete it", file=sys.stderr)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the layers (see scripts/check-includes.py)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
