#!/usr/bin/env python3
"""Tests of check_rooms.py on small trees made here: a clean one passes, and
each way of reaching the shell from below fails, naming the file and line:
`#include <app/…>`, a `../app/` include, and a prototype of an app/
function written by hand; and a decision taken on an object's name or on a
sentence.
Usage: check_rooms_test.py
"""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_rooms.py")

BASE = {
    "app/start/shell_thing.h": "#pragma once\nvoid runShellThing(int step);\n",
    "app/start/shell_thing.cpp": '#include "app/start/shell_thing.h"\nvoid runShellThing(int) {}\n',
    "model/part.h": "#pragma once\nint partCount();\n",
    "model/part.cpp": '#include "model/part.h"\n#include <vector>\nint partCount() { return 0; }\n',
    "view/look.cpp": '#include <model/part.h>\n#include "../model/part.h"\nint partCount();\n',
}

# Each planted file and the words its fault line must hold.
PLANTED = [
    ("model/angle.cpp", "#include <app/start/shell_thing.h>\n", "src/model/angle.cpp:1: includes app/start/shell_thing.h"),
    ("model/angle.cpp", '#include "../app/start/shell_thing.h"\n', "src/model/angle.cpp:1: includes app/start/shell_thing.h"),
    ("model/deep/angle.cpp", '#include "../../app/start/shell_thing.h"\n',
     "src/model/deep/angle.cpp:1: includes app/start/shell_thing.h"),
    ("model/angle.cpp", "// Reaches the shell.\nvoid runShellThing(int step);\n",
     "src/model/angle.cpp:2: declares runShellThing() by hand"),
    ("model/kind.cpp", 'bool isExtrusion(const Object& o) { return o.name == "Extrusi\u00f3n"; }\n',
     "src/model/kind.cpp:1: decides on a sentence or an object's name"),
    ("model/kind.cpp", 'bool failed(const std::string& m) { return m == "La operaci\u00f3n ha fallado."; }\n',
     "src/model/kind.cpp:1: decides on a sentence or an object's name"),
    ("model/kind.cpp", 'bool failed(const std::string& m) { return m.find("Nada coincide") == 0; }\n',
     "src/model/kind.cpp:1: decides on a sentence or an object's name"),
]


def run(files):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "src")
        for rel, text in files.items():
            path = os.path.join(src, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, src], capture_output=True, text=True)
        return done.returncode, done.stdout


def main():
    failures = []
    code, out = run(BASE)
    if code != 0:
        failures.append(f"the clean tree failed:\n{out}")
    for rel, text, expected in PLANTED:
        files = dict(BASE)
        files[rel] = text
        code, out = run(files)
        if code == 0 or expected not in out:
            failures.append(f"{rel} with {text.strip()!r}: exit {code}, wanted {expected!r} in:\n{out}")
    for f in failures:
        print(f)
    print(f"{len(PLANTED) + 1 - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
