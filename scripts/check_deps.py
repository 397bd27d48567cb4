#!/usr/bin/env python3
"""Checks that each library of src/ names in its CMake DEPS exactly the
libraries whose headers its own files include.

A library is a folder of src/ with a CMakeLists.txt that calls
telvo_library(NAME DEPS ...); its files are the .cpp and .h files in that
folder (a sub-folder with a library of its own is another library). An
include "a/b/c.h" belongs to the library whose folder holds c.h. Prints each
difference and exits 1 when there is one.

Usage: check_deps.py [SRC_DIR]
"""
import pathlib
import re
import sys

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
    for p in problems:
        print(p)
    if not problems:
        print(f"{len(libs)} libraries: every DEPS list is what the files include")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
