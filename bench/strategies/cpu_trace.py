#!/usr/bin/env python3
"""Runs a command and prints each line of its standard output prefixed with
the CPU seconds (user + system) the command had used when the line came:
cpu_trace.py COMMAND [ARG]...  (Linux: reads /proc/PID/stat)."""
import os
import subprocess
import sys

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        # utime, stime, cutime, cstime (fields 14-17 of the whole line)
        return sum(int(x) for x in fields[11:15]) / TICK
    except OSError:
        return float("nan")


proc = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE, text=True, bufsize=1)
last = 0.0
for line in proc.stdout:
    t = cpu_seconds(proc.pid)
    if t == t:
        last = t
    sys.stdout.write(f"{last:.2f}\t{line}")
    sys.stdout.flush()
proc.wait()
sys.exit(proc.returncode)
