#!/usr/bin/env python3
"""Drives many saves into faults and checks that none loses a byte.

    scripts/save_faults.py [BUILD_DIR]

Each run lets the store's save probe (tests/descript/tools/save_probe.cpp) list
a directory, change one description and save over a DESCRIPT.ION holding
lines of unlisted files, a 70,000-byte line and bytes after a 0x1A, while a
fault strikes: a file-size limit (ulimit -f, SIGXFSZ at its default from the
shell), a small tmpfs in a user namespace (unshare -Urm), failing system calls
(fiu-run), or a signal at a random moment or in the middle of the write.

Run as root, it also races a few hundred saves against another user (65534,
through setpriv) who keeps swapping descript.ion, in a directory anyone may
write in, between a link to a private file of root's, a link to a file of
their own and a file of their own: no save may put a line of root's file
into a file that anyone but root can read.

What must hold after every run: DESCRIPT.ION is byte for byte the old file
(the save said it failed) or the complete new one, and no temporary file is
left, except after a kill nothing can catch, whose file the next save must
remove. A run that breaks this is printed; the script ends with 1 then.
"""
import os
import random
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
PROBE = os.path.abspath(os.path.join(build, "tests/descript/save_probe"))
if not os.access(PROBE, os.X_OK):
    sys.exit("save_faults: %s is missing (make build first)" % PROBE)
random.seed(11)
work = tempfile.mkdtemp(prefix="telvo-save-faults.")
TEMP = ".telvo-save-"


def old_content(lines):
    return (b"; written by another program\r\n" +
            b"".join(b"U%d.TXT a line of a file that is not listed here, number %d\r\n" % (i, i)
                     for i in range(lines)) +
            b"F0 the old description\r\nLONG.TXT " + b"L" * 70000 + b"\r\n" +
            b"\x1a bytes after the end mark\r\nT.TXT tdesc\r\n")


def fresh(d, content):
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    open(os.path.join(d, "f0"), "wb").close()
    with open(os.path.join(d, "descript.ion"), "wb") as f:
        f.write(content)


def probe(d, prefix=(), shell=None):
    cmd = [PROBE, "T:\\", "changed by the probe"]
    if shell:
        cmd = ["bash", "-c", shell + ' exec "$0" "$@"'] + cmd
    env = dict(os.environ, TELVO_DRIVES="T=" + d)
    return subprocess.run(list(prefix) + cmd, env=env, capture_output=True).returncode


def content(d):
    with open(os.path.join(d, "descript.ion"), "rb") as f:
        return f.read()


runs, broken, late, struck = {}, [], [0], [0]


def judge(family, d, old, new, rc, killed=False):
    """Records one run; rc 0 saved, 10 failed with Modified kept."""
    runs[family] = runs.get(family, 0) + 1
    now = content(d)
    temps = [n for n in os.listdir(d) if n.startswith(TEMP)]
    err = ""
    if now not in (old, new):
        err = "the file is neither the old nor the new one (%d bytes)" % len(now)
    elif temps and not killed:
        err = "temporary file left: %s" % temps
    elif not killed and now == old and rc == 0:
        err = "reported saved, but the old file is there"
    elif not killed and now == new and rc == 10:
        late[0] += 1  # complete and in place; only syncing the directory failed
    if killed and temps:
        struck[0] += 1
    if killed and not err:
        rc2 = probe(d)
        if rc2 != 0 or content(d) != new or any(n.startswith(TEMP) for n in os.listdir(d)):
            err = "the next save did not clean up (exit %d)" % rc2
    if err:
        broken.append("%s: %s" % (family, err))


SWAPPER = r'''
import os, sys
shared, secret, theirs = sys.argv[1:4]
name, temp = os.path.join(shared, "descript.ion"), os.path.join(shared, ".swap")
while True:
    for step in range(3):
        try:
            if step < 2:
                os.symlink(secret if step == 0 else theirs, temp)
            else:
                with open(temp, "wb") as f:
                    f.write(b"F0 their own line\r\n")
                os.chmod(temp, 0o666)
            os.rename(temp, name)
        except OSError:
            pass
'''


def swap_race(count):
    """Root's saves against user 65534's swaps of descript.ion; see the top."""
    family = "a link swapped by another user"
    if os.geteuid() != 0 or not shutil.which("setpriv"):
        print("%s: skipped, needs root and setpriv to act as two users" % family)
        return
    as_other = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
    os.chmod(work, 0o755)
    if subprocess.run(as_other + ["test", "-x", work]).returncode != 0:
        print("%s: skipped, user 65534 cannot reach %s (a private TMPDIR)" % (family, work))
        return
    shared, private = os.path.join(work, "shared"), os.path.join(work, "private")
    os.makedirs(shared)
    os.makedirs(private, mode=0o700)
    os.chmod(shared, 0o777)
    secret = os.path.join(private, "notes")
    lines = b"F0 root's secret line\r\nSECRET.TXT more of root's secret\r\n"
    with open(secret, "wb") as f:
        f.write(lines)
    os.chmod(secret, 0o600)
    open(os.path.join(shared, "f0"), "wb").close()
    theirs = os.path.join(shared, "theirs")
    subprocess.run(as_other + ["sh", "-c", 'printf "F0 theirs\\r\\n" > "$0" && chmod 666 "$0"', theirs], check=True)
    swapper = subprocess.Popen(as_other + [sys.executable, "-c", SWAPPER, shared, secret, theirs])
    try:
        for _ in range(count):
            runs[family] = runs.get(family, 0) + 1
            rc = probe(shared)
            err = "" if rc in (0, 10) else "the probe ended with %d" % rc
            for n in os.listdir(shared):
                path = os.path.join(shared, n)
                # What the name holds itself, never through a link: the
                # swapper may plant one between a look and an open, and
                # root's secret read through it is no leak of the save's.
                try:
                    fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK)
                except OSError:
                    continue  # a link, or swapped away meanwhile
                try:
                    st = os.fstat(fd)
                    if not stat.S_ISREG(st.st_mode):
                        continue
                    with os.fdopen(os.dup(fd), "rb") as f:
                        leaked = b"root's secret" in f.read()
                finally:
                    os.close(fd)
                if leaked and (st.st_uid != 0 or st.st_mode & 0o077):
                    err = "%s (uid %d, mode %o) holds root's lines" % (n, st.st_uid, st.st_mode & 0o7777)
            with open(secret, "rb") as f:
                if f.read() != lines:
                    err = "root's file changed"
            if err:
                broken.append("%s: %s" % (family, err))
    finally:
        swapper.kill()
        swapper.wait()


def main():
    ref = os.path.join(work, "ref")
    old, big = old_content(120), old_content(200000)
    fresh(ref, old)
    assert probe(ref) == 0
    new = content(ref)
    fresh(ref, big)
    assert probe(ref) == 0
    newbig = content(ref)

    d = os.path.join(work, "t")
    for blocks in range(0, len(new) // 1024 + 3):
        fresh(d, old)
        rc = probe(d, shell="trap - XFSZ; ulimit -f %d;" % blocks)
        judge("ulimit -f", d, old, new, rc)

    image = os.path.join(work, "old.bin")
    with open(image, "wb") as f:
        f.write(old)
    mnt = os.path.join(work, "mnt")
    os.makedirs(mnt)
    for kib in range(len(old) // 1024 + 4, (len(old) + len(new)) // 1024 + 12, 4):
        script = f'''mount -t tmpfs -o size={kib}k tmpfs "{mnt}" || exit 98
cd "{mnt}" && : > f0 && cp "{image}" descript.ion || exit 99
TELVO_DRIVES="T={mnt}" "{PROBE}" 'T:\\' 'changed by the probe'; rc=$?
mkdir -p "{d}" && rm -rf "{d}"/* "{d}"/.[!.]* && cp -a . "{d}"/; exit $rc'''
        shutil.rmtree(d, ignore_errors=True)
        rc = subprocess.run(["unshare", "-Urm", "bash", "-c", script]).returncode
        if rc == 98:
            print("small tmpfs: skipped, no user namespaces here")
            break
        if rc != 99:
            judge("small tmpfs", d, old, new, rc)

    if shutil.which("fiu-run"):
        for fault in ["posix/io/rw/write", "posix/io/sync/fsync", "posix/io/dir/rename",
                      "posix/io/oc/close", "posix/io/oc/open", "posix/io/rw/read",
                      "posix/io/dir/unlink"]:
            for p in (0.02, 0.1, 0.3, 0.6, 1.0):
                for _ in range(6):
                    fresh(d, old)
                    rc = probe(d, prefix=["fiu-run", "-x", "-c",
                                          "enable_random name=%s,probability=%s" % (fault, p)])
                    # A failed read of the old file ends the probe through the
                    # error report: any exit code, as long as nothing changed.
                    judge("fiu " + fault, d, old, new, rc if rc in (0, 10) else 10)
    else:
        print("fiu: skipped, fiu-run (fiu-utils) is not installed")

    for sig in (signal.SIGKILL, signal.SIGTERM, signal.SIGINT):
        for rep in range(12):
            fresh(d, big)
            env = dict(os.environ, TELVO_DRIVES="T=" + d)
            proc = subprocess.Popen([PROBE, "T:\\", "changed by the probe"], env=env)
            if rep % 2:
                time.sleep(random.uniform(0.0, 0.2))  # any moment
            else:  # while the temporary file is being written
                end = time.time() + 5
                while (time.time() < end and proc.poll() is None and
                       not any(n.startswith(TEMP) for n in os.listdir(d))):
                    pass
                time.sleep(random.uniform(0.0, 0.01))
            proc.send_signal(sig)
            rc = proc.wait()
            judge("killed by %s, then saved again" % signal.Signals(sig).name, d, big, newbig, rc,
                  killed=True)

    swap_race(300)

    for family, n in runs.items():
        print("%-38s %4d runs" % (family, n))
    print("%d runs; %d struck while the temporary file was being written; %d reported a failure "
          "after the new file was complete; %d lost or left anything" %
          (sum(runs.values()), struck[0], late[0], len(broken)))
    for b in broken:
        print("BROKEN", b)
    return 1 if broken else 0


try:
    code = main()
finally:
    shutil.rmtree(work, ignore_errors=True)
sys.exit(code)
