#!/usr/bin/env python3
"""Ends native line runs by a signal at random moments and tallies what each left behind.

usage: scripts/kill-runs.py TOOL RUNS MAX_DELAY_MS [SIGNAL ...]   (default signals: SIGTERM SIGINT)

Every run copies TOOL into a fresh folder with the host's exchange file ("hq" first, as the host
writes it: point 1 at (10, 20), point 2 at (110, 70)) and a settings file whose last end point is
(7, 8), starts "/R0" as the host does, sends one of the signals after a delay drawn evenly from 0
to MAX_DELAY_MS, and sorts the outcome: "drawn, end point stored", "nothing drawn, end point
kept", or WRONG (the drawing and the end point out of step), and what else stayed in the folder.
A SIGKILL cannot be handled: it shows what the run does not promise (docs/reliability.md).
"""
import os
import random
import re
import shutil
import signal
import sys
import tempfile
import time

BOM = b"\xef\xbb\xbf"
HOST = b"hq\r\nlg2\r\nly5\r\nlc3\r\nlt2\r\nlw4\r\nhp1 10 20\r\nhp2 110 70\r\n"
DRAWN = b"lg2\r\nly5\r\nlc3\r\nlt2\r\nlw4\r\n10 20 110 70\r\n"
SETTINGS = BOM + b"50\r\n50\r\n7\r\n8\r\n0\r\n0\r\n-1\r\n2\r\nC=1 L=2 W=\r\nC=3 L=4 W=5\r\n"
STORED = SETTINGS.replace(b"7\r\n8\r\n", b"110\r\n70\r\n")


def outcome(folder):
    path = os.path.join(folder, "JWC_TEMP.TXT")
    exchange = open(path, "rb").read() if os.path.exists(path) else None
    settings = open(os.path.join(folder, "tovrin.dat"), "rb").read()
    nothing = (exchange in (None, HOST, b"hq\r\n") or
               (exchange.startswith(b"he") and exchange.count(b"\r\n") == 1))
    if exchange == DRAWN and settings == STORED:
        said = "drawn, end point stored"
    elif nothing and settings == SETTINGS:
        said = "nothing drawn, end point kept"
    else:
        said = "WRONG: exchange file %s, settings file %s" % (
            "gone" if exchange is None else "drawn" if exchange == DRAWN else repr(exchange[:20]),
            "stored" if settings == STORED else "kept" if settings == SETTINGS else "other")
    left = sorted(re.sub(r"tovrin-\d+-\d+\.tmp", "a temporary file", n) for n in os.listdir(folder)
                  if n not in ("tovrin", "JWC_TEMP.TXT", "tovrin.dat"))
    return said + (" + left over: " + ", ".join(left) if left else "")


def main():
    tool, runs, most = os.path.abspath(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
    signals = [getattr(signal, name) for name in (sys.argv[4:] or ["SIGTERM", "SIGINT"])]
    tally = {}
    for _ in range(runs):
        folder = tempfile.mkdtemp(prefix="tovrin-kill-")
        exe = os.path.join(folder, "tovrin")
        shutil.copy(tool, exe)
        open(os.path.join(folder, "JWC_TEMP.TXT"), "wb").write(HOST)
        open(os.path.join(folder, "tovrin.dat"), "wb").write(SETTINGS)
        os.chdir(folder)
        pid = os.posix_spawn(exe, [exe, "/R0"], os.environ,
                             setsigdef=(signal.SIGTERM, signal.SIGINT, signal.SIGHUP),
                             file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
                                           (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)])
        os.chdir("/")
        time.sleep(random.uniform(0, most) / 1000)
        try:
            os.kill(pid, random.choice(signals))
        except ProcessLookupError:
            pass
        os.waitpid(pid, 0)
        said = outcome(folder)
        tally[said] = tally.get(said, 0) + 1
        shutil.rmtree(folder)
    for said, count in sorted(tally.items(), key=lambda item: -item[1]):
        print("%4d  %s" % (count, said))


if __name__ == "__main__":
    main()
