# SPDX-License-Identifier: MIT
"""One command under /usr/bin/time -v: its status, wall time and peak RSS.

Shared by the scripts in this directory. The command runs in a session of
its own, so that a timeout ends it as well as time.
"""

import os
import re
import signal
import subprocess


class TimedRun:
    """How a command under /usr/bin/time ended; None fields when it timed out."""

    def __init__(self, status, seconds, peak_rss_kib, report):
        self.status = status              # the exit status (time passes it on); None: timed out
        self.seconds = seconds            # wall clock
        self.peak_rss_kib = peak_rss_kib  # None when time did not say
        self.report = report              # the command's standard error, time's lines included

    def peak_rss_mib(self):
        return None if self.peak_rss_kib is None else self.peak_rss_kib / 1024

    def tool_lines(self):
        """The command's own lines of standard error (time's are indented or
        start with "Command"); when there are none, the line naming the
        signal that ended it, if any."""
        lines = [line for line in self.report.splitlines() if line and not line.startswith("\t")]
        return ([line for line in lines if not line.startswith("Command ")]
                or [line for line in lines if line.startswith("Command terminated")])


def run_timed(command, timeout, stdout=subprocess.DEVNULL):
    """Runs `command` under /usr/bin/time -v with its output to `stdout`."""
    run = subprocess.Popen(["/usr/bin/time", "-v"] + command, stdout=stdout,
                           stderr=subprocess.PIPE, start_new_session=True)
    try:
        _, stderr = run.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(run.pid, signal.SIGKILL)
        run.communicate()
        return TimedRun(None, float(timeout), None, "")
    report = stderr.decode("utf-8", "replace")
    rss = re.search(r"Maximum resident set size \(kbytes\): (\d+)", report)
    elapsed = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): ([\d:.]+)", report)
    seconds = 0.0
    for part in elapsed.group(1).split(":") if elapsed else []:
        seconds = seconds * 60 + float(part)
    return TimedRun(run.returncode, seconds, int(rss.group(1)) if rss else None, report)
