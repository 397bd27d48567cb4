#!/usr/bin/env python3
"""Checks that each library of src/ names in its CMake DEPS exactly the
libraries whose headers its own files include, and that none of them is on
a floor above its own.

A library is a folder of src/ with a CMakeLists.txt that calls
telvo_library(NAME DEPS ...); its files are the .cpp and .h files in that
folder (a sub-folder with a library of its own is another library). An
include "a/b/c.h" belongs to the library whose folder holds c.h. A library
may use those of its own floor and of the floors below (FLOORS, top down);
one that FLOORS does not place is refused until it is given a floor. Prints
each fault and exits 1 when there is one.

Usage: check_deps.py [SRC_DIR]
"""
import pathlib
import re
import sys

# The floors of the house, top down: a library uses its own floor or lower.
FLOORS = [
    ("application", ["telvo_app"]),
    ("editor, pop-ups, dialogs, pick list", ["telvo_editor", "telvo_popups", "telvo_dialogs", "telvo_picklist"]),
    ("the program's state", ["telvo_state"]),
    ("description file", ["telvo_descript"]),
    ("DOS layer, screen, terminal", ["telvo_dos", "telvo_screen", "telvo_terminal"]),
    ("errors, base, text", ["telvo_errors", "telvo_base", "telvo_text"]),
]
FLOOR_OF = {lib: level for level, (_, libs) in enumerate(FLOORS) for lib in libs}

LIBRARY = re.compile(r"telvo_library\(\s*(\w+)((?:\s+DEPS(?:\s+\w+)*)?)\s*\)")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def libraries(src):
    """Folder (relative to src) -> (library name, set of DEPS)."""
    found = {}
    for cmake in sorted(src.rglob("CMakeLists.txt")):
        m = LIBRARY.search(cmake.read_text())
        if not m:
            continue
        deps = m.group(2).split()[1:] if m.group(2) else []
        found[cmake.parent.relative_to(src)] = (m.group(1), set(deps))
    return found


def owner(folder, libs):
    """The library whose folder is folder or holds it most closely."""
    while folder not in libs:
        if folder == folder.parent:
            return None
        folder = folder.parent
    return libs[folder][0]


def upward(name, deps, included):
    """The faults of a library that names or includes one above its floor."""
    if name not in FLOOR_OF:
        return [f"{name}: on no floor (place it in FLOORS of scripts/check_deps.py)"]
    level = FLOOR_OF[name]
    faults = []
    for lib in sorted(deps | set(included)):
        if lib in FLOOR_OF and FLOOR_OF[lib] < level:
            how = included.get(lib, "named in DEPS")
            faults.append(f"{name} ({FLOORS[level][0]}): uses {lib}, a floor above ({FLOORS[FLOOR_OF[lib]][0]}; {how})")
    return faults


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src").resolve()
    libs = libraries(src)
    problems = []
    for folder, (name, deps) in sorted(libs.items()):
        included = {}
        for f in sorted((src / folder).glob("*")):
            if f.suffix not in (".cpp", ".h"):
                continue
            for path in INCLUDE.findall(f.read_text(errors="replace")):
                header = src / path
                if not header.exists():
                    continue  # a header of this folder's build, or not one of src/
                lib = owner(header.parent.relative_to(src), libs)
                if lib and lib != name:
                    included.setdefault(lib, f"{(src / folder / f.name).relative_to(src)} includes {path}")
        for lib in sorted(set(included) - deps):
            problems.append(f"{name}: includes {lib} without naming it in DEPS ({included[lib]})")
        for lib in sorted(deps - set(included)):
            problems.append(f"{name}: DEPS name {lib}, which none of its files include")
        problems.extend(upward(name, deps, included))
    for p in problems:
        print(p)
    if not problems:
        print(f"{len(libs)} libraries: every DEPS list is what the files include, none uses a floor above")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
