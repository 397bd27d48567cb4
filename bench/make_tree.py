#!/usr/bin/env python3
"""Makes a benchmark directory: COUNT files with 8.3 names (sparse, so that
their sizes cost no disk) and a DESCRIPT.ION describing every one of them.
With --sub, one of the COUNT entries is the empty sub-directory SUB.

    make_tree.py DIR COUNT [--sub]
"""
import os
import sys

EXTENSIONS = ["TXT", "DOC", "DAT", "EXE", "ZIP", "BAS", "PAS", "C"]
WORDS = ["letter", "invoice", "notes", "draft", "backup", "report", "list", "photo", "scan", "tool"]


def main():
    target, count = sys.argv[1], int(sys.argv[2])
    sub = "--sub" in sys.argv[3:]
    os.makedirs(target, exist_ok=True)
    if sub:
        os.makedirs(os.path.join(target, "SUB"), exist_ok=True)
        count -= 1
    lines = []
    for i in range(count):
        name = "F%07d.%s" % (i, EXTENSIONS[i % len(EXTENSIONS)])
        with open(os.path.join(target, name), "wb") as f:
            f.truncate((i * 7919) % 2000000)
        words = " ".join(WORDS[(i + k) % len(WORDS)] for k in range(1 + i % 9))
        lines.append("%s %s, number %d" % (name, words, i))
    with open(os.path.join(target, "DESCRIPT.ION"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


if __name__ == "__main__":
    main()
