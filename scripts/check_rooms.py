#!/usr/bin/env python3
"""Holds the directions in which the rooms of src/ may include each other.

Reads every include under src/ (`#include "…"`, `#include <…>` and paths
with `../` alike, each taken where the compiler would find it) and fails,
naming the file and the line, when a room includes one it may not. It also
names a declaration written by hand, at file level, of a function that only
the headers of a room it may not reach declare: a way around the include
that the linker would not catch. The table below matches ARCHITECTURE.md.
Also fails where a file outside platform/ starts threads of its own: work is
spread over threads through platform/parallel_work.h, which keeps one bound
for the whole program and carries exceptions back.
Usage: check_rooms.py [src folder]
"""
import os
import re
import sys

# The rooms from the ground up. A room may include itself and every room
# listed before it, never one after it.
ORDER = [
    "platform",   # files, log, crash handler, dialogs, lock, HTTPS
    "gfx",        # our graphics layer over GLFW and OpenGL
    "model",      # document model and geometry primitives
    "mesh",       # mesh kernel; the only room that includes CGAL
    "geom",       # curve geometry and constructions
    "solids",     # solid editing operations
    "sheets",     # sheet composition, projected views, paper-space data
    "files",      # project files and exchange formats
    "ui",         # theme, fonts, icons, widgets, preferences records
    "workspace",  # documents with undo, work units, settings, tool interface and registry
    "view",       # cameras, visibility, picking, snaps, drawing of views and sheets
    "tools",      # the tool sets, one folder each
    "help",       # help window and tool map
    "update",     # update check
    "app",        # the shell, in rooms of its own
]

# The shell's rooms, from the ground up: each may include the ones before it.
APP_ORDER = ["settings", "project", "input", "dialogs", "commands", "sheets", "menus", "bars", "panel", "start"]

# A tool set includes the shared helpers of tools/common/ and never another
# set; the registration at tools/ itself includes every set.
TOOL_SETS = ["drawing", "editing", "paper", "detailing", "shaping", "utilities"]

# Headers any room may include although they live higher: none. (The shell
# reaches lower rooms only through hooks they own.)
ANYWHERE = set()

# Single exceptions to the order, each with its reason.
EXCEPTIONS = {
    # Object evaluation fills flat outlines and hatches with triangles.
    ("model", "mesh/triangulate.h"),
}

# Files that keep one background thread across frames (not work spread over
# threads), each with its reason.
OWN_THREADS = {
    "ui/font_prepare.cpp",     # makes the fonts' glyphs while the first frames draw
    "update/update_check.cpp", # asks for the latest version without holding the window
}

THREAD_START = re.compile(r'\bstd::(thread|jthread|async)\b')

# A decision taken on a user's sentence or an object's name: a member
# `name` compared with a capitalised literal ("Extrusión"), or a capitalised
# literal holding a space compared or searched for ("La operación ha…").
# Code decides on status values and stored kinds; the sentences live in
# their tables and are only shown.
DECIDES_ON_TEXT = re.compile(
    r'(?:[.>]name\s*[!=]=\s*"[A-Z\u00c0-\u00dd]'
    r'|(?:[!=]=\s*|\.(?:find|rfind|starts_with|ends_with)\(\s*)"[A-Z\u00c0-\u00dd\u00a1\u00bf][^"]* [^"]*")')
# Single lines where such a literal is a file's own bytes, not a sentence.
TEXT_DECISIONS = {
    ("files/dxf/dxf_read_pairs.cpp", "AutoCAD Binary DXF"),  # the binary DXF sentinel
}
INCLUDE = re.compile(r'^\s*#\s*include\s+(["<])([^">]+)[">]')

# A function declared at file level: a return type, the name, the
# parameters, a semicolon, on one line starting at column 0.
PROTOTYPE = re.compile(r'^(?!return\b|using\b|typedef\b|friend\b|static_assert\b)'
                       r'[A-Za-z_][\w:<>,\s\*&]*?[\s\*&]([A-Za-z_]\w*)\s*\([^;{}]*\)\s*(?:const\s*)?(?:noexcept\s*)?;')


def room_of(path):
    """(top room, sub-room or '') of a path relative to src/."""
    parts = path.split("/")
    if len(parts) == 1:
        return ("main", "")
    sub = parts[1] if len(parts) > 2 and parts[0] in ("app", "tools") else ""
    return (parts[0], sub)


def allowed(src, target):
    if target in ANYWHERE:
        return True
    (a, asub), (b, bsub) = room_of(src), room_of(target)
    if (a, target) in EXCEPTIONS:
        return True
    if a == "main":
        return True
    if a not in ORDER or b not in ORDER:
        return False
    if a != b:
        return ORDER.index(b) < ORDER.index(a)
    if a == "app":
        if asub == bsub:
            return True
        if asub not in APP_ORDER or bsub not in APP_ORDER:
            return False
        return APP_ORDER.index(bsub) < APP_ORDER.index(asub)
    if a == "tools":
        # Only the sets named above and their shared helpers are rooms.
        if any(sub not in TOOL_SETS + ["common", ""] for sub in (asub, bsub)):
            return False
        if asub == bsub or bsub == "common":
            return True
        # The registration at tools/ itself reaches every set.
        return asub == ""
    return True


def include_target(root, rel, quote, path):
    """The file an include names, relative to src/, or None outside it: a
    quoted path is looked for beside the including file first."""
    candidates = []
    if quote == '"':
        candidates.append(os.path.join(os.path.dirname(rel), path))
    candidates.append(path)
    for c in candidates:
        norm = os.path.normpath(c).replace(os.sep, "/")
        if norm.startswith("../") or os.path.isabs(norm):
            continue
        if os.path.isfile(os.path.join(root, norm)):
            return norm
    return None


def source_files(root):
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            if name.endswith((".h", ".cpp", ".c")):
                full = os.path.join(folder, name)
                yield full, os.path.relpath(full, root).replace(os.sep, "/")


def file_level_prototypes(lines):
    """(line number, function name) of each declaration at file level."""
    for number, line in enumerate(lines, 1):
        m = PROTOTYPE.match(line.split("//")[0])
        if m:
            yield number, m.group(1)


def declaring_rooms(root):
    """For each function name declared at file level in a header, the
    headers declaring it."""
    found = {}
    for full, rel in source_files(root):
        if not rel.endswith(".h"):
            continue
        with open(full, encoding="utf-8", errors="replace") as f:
            for _, name in file_level_prototypes(f.read().splitlines()):
                found.setdefault(name, set()).add(rel)
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    root = os.path.normpath(root)
    faults = []
    declared = declaring_rooms(root)
    for full, rel in source_files(root):
        may_start_threads = rel.startswith("platform/") or rel in OWN_THREADS
        with open(full, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        for number, line in enumerate(lines, 1):
            if not may_start_threads and THREAD_START.search(line.split("//")[0]):
                faults.append(f"src/{rel}:{number}: starts a thread of its own; use platform/parallel_work.h")
            code = line.split("//")[0]
            if DECIDES_ON_TEXT.search(code) and not any(rel == f and w in code for f, w in TEXT_DECISIONS):
                faults.append(f"src/{rel}:{number}: decides on a sentence or an object's name; "
                              "use a status value or the stored kind")
            m = INCLUDE.match(line)
            if not m:
                continue
            target = include_target(root, rel, m.group(1), m.group(2))
            if target is None:
                continue  # a library's header or a generated one
            if not allowed(rel, target):
                faults.append(f"src/{rel}:{number}: includes {target}, a room it may not reach")
        # A function declared by hand that only unreachable rooms' headers
        # declare.
        for number, name in file_level_prototypes(lines):
            headers = declared.get(name)
            if not headers or rel in headers:
                continue
            if any(allowed(rel, h) for h in headers):
                continue
            faults.append(f"src/{rel}:{number}: declares {name}() by hand, a function of "
                          f"{sorted(headers)[0]}, a room it may not reach")
    tools = os.path.join(root, "tools")
    if os.path.isdir(tools):
        for name in sorted(os.listdir(tools)):
            if os.path.isdir(os.path.join(tools, name)) and name not in TOOL_SETS + ["common"]:
                faults.append(f"src/tools/{name}/: a tool set not named in TOOL_SETS (scripts/check_rooms.py)")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s) against the rules of the rooms (ARCHITECTURE.md).")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
