#!/usr/bin/env python3
"""Checks the shape of the code in src/: clang-tidy's checks (.clang-tidy)
and pmccabe's length of every function (at most 60 lines).

clang-tidy reads the build's compile_commands.json and runs once per source
file, as many at a time as there are processors. A finding is known when
scripts/shape_baseline.txt lists it with its reason; any other finding fails
the check. A listed finding no longer found is named, so that its line is
taken out of the list, but it fails nothing.

Usage: check_shape.py [BUILD_DIR]   (BUILD_DIR: build)
"""
import concurrent.futures
import os
import pathlib
import re
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
BASELINE = ROOT / "scripts" / "shape_baseline.txt"
LINE_LIMIT = 60
# path:line:column: warning: message [check]
FINDING = re.compile(r"^(?P<path>/\S+?):(?P<line>\d+):\d+: (?:warning|error): (?P<text>.*) \[(?P<check>[\w.-]+)[^\]]*\]$")
# pmccabe: modified, cyclomatic, statements, first line, lines, file(line): name
PMCCABE = re.compile(r"^\d+\t\d+\t\d+\t\d+\t(?P<lines>\d+)\t(?P<path>\S+)\((?P<line>\d+)\): (?P<name>.*)$")


def quoted_name(text):
    """The first name a finding quotes, as the baseline names it ('-' if none)."""
    m = re.search(r"'([^']+)'", text)
    return m.group(1) if m else "-"


def tidy_binary():
    for name in ("clang-tidy-14", "clang-tidy"):
        if shutil.which(name):
            return name
    sys.exit("check_shape: clang-tidy is not installed (scripts/install-deps.sh check)")


def tidy(binary, build, source):
    run = subprocess.run([binary, "-p", str(build), "--quiet", str(source)], cwd=ROOT,
                         capture_output=True, text=True)
    found = set()
    for line in run.stdout.splitlines():
        m = FINDING.match(line)
        if m:
            path = pathlib.Path(m["path"]).resolve().relative_to(ROOT)
            found.add((str(path), int(m["line"]), m["check"], quoted_name(m["text"]), m["text"]))
    if run.returncode != 0 and not found:
        sys.exit(f"check_shape: clang-tidy failed on {source}:\n{run.stderr}")
    return found


def tidy_findings(build, sources):
    binary = tidy_binary()
    found = set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(os.sched_getaffinity(0)) or 2) as pool:
        for result in pool.map(lambda s: tidy(binary, build, s), sources):
            found |= result
    return found


def length_findings(files):
    if not shutil.which("pmccabe"):
        sys.exit("check_shape: pmccabe is not installed (scripts/install-deps.sh check)")
    run = subprocess.run(["pmccabe", *map(str, files)], cwd=ROOT, capture_output=True, text=True)
    found = set()
    for line in run.stdout.splitlines():
        m = PMCCABE.match(line)
        if m and int(m["lines"]) > LINE_LIMIT:
            name = m["name"].split("::")[-1]
            text = f"function '{name}' has {m['lines']} lines (at most {LINE_LIMIT})"
            found.add((m["path"], int(m["line"]), "function-lines", name, text))
    return found


def baseline():
    """(path, check, name) -> reason, from the lines 'path check name -- reason'."""
    known = {}
    for number, line in enumerate(BASELINE.read_text().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        key, sep, reason = line.partition(" -- ")
        fields = key.split()
        if not sep or len(fields) != 3 or not reason.strip():
            sys.exit(f"{BASELINE.name}:{number}: expected 'path check name -- reason': {line}")
        known[tuple(fields)] = reason.strip()
    return known


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
    if not (build / "compile_commands.json").exists():
        sys.exit(f"check_shape: no {build}/compile_commands.json; configure the build first (make)")
    listed = subprocess.run(["git", "ls-files", "src/*.cpp", "src/*.h"], cwd=ROOT, capture_output=True,
                            text=True, check=True).stdout.split()
    sources = [f for f in listed if f.endswith(".cpp")]
    found = tidy_findings(build, sources) | length_findings(listed)
    known = baseline()
    new = sorted(f for f in found if (f[0], f[2], f[3]) not in known)
    seen = {(f[0], f[2], f[3]) for f in found}
    for path, line, check, _, text in new:
        print(f"{path}:{line}: {text} [{check}]")
    for key in sorted(set(known) - seen):
        print(f"{BASELINE.name}: no longer found, take its line out: {' '.join(key)}")
    print(f"check_shape: {len(sources)} files, {len(new)} new findings, {len(found) - len(new)} listed in "
          f"{BASELINE.name}")
    return 1 if new else 0


if __name__ == "__main__":
    sys.exit(main())
