#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Three versions of one list, each in its own random order, merged by xmlevmerge.

Every element is in all three documents but hardly two stand in one order,
so the diffs between base and each side have about as many changes as
events: the shape on which a search for a shortest script costs the square
of the document. The table gives time and peak RSS at doubling sizes, and
each time's ratio to the previous size's (about 2 when the cost is linear).

    bench/hostile/merge_reorders.py [--xmlevmerge PATH] [--sizes 30000,60000,120000]
"""
import argparse
import os
import random
import tempfile

from timed_run import run_timed


def write_version(path, count, seed):
    items = [f'  <item id="{i}">{i * 7919 % 100003}</item>\n' for i in range(count)]
    random.Random(seed).shuffle(items)
    with open(path, "w") as out:
        out.write("<items>\n" + "".join(items) + "</items>\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--xmlevmerge", default="build/bench/tools/xmlevmerge/xmlevmerge")
    parser.add_argument("--sizes", default="30000,60000,120000")
    args = parser.parse_args()
    previous = None
    print("| elements | seconds | peak RSS MiB | ÷ previous |")
    print("|---:|---:|---:|---:|")
    with tempfile.TemporaryDirectory() as work:
        for count in (int(n) for n in args.sizes.split(",")):
            paths = [os.path.join(work, f"{name}.xml") for name in ("ours", "base", "theirs")]
            for path, seed in zip(paths, ("a", "b", "c")):
                write_version(path, count, seed)
            run = run_timed([args.xmlevmerge, "-p", "-q", *paths], timeout=None)
            seconds, kib = run.seconds, run.peak_rss_kib
            ratio = "" if previous is None else f"{float(seconds) / previous:.2f}"
            print(f"| {count} | {seconds:.2f} | {kib // 1024} | {ratio} |")
            previous = max(float(seconds), 0.01)


if __name__ == "__main__":
    main()
