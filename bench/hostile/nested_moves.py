#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Moves nested in moves through xmlevdiff --key / --ignore-order: growth.

Each shape is a pair of documents in which an element is moved inside an
element moved inside an element moved ..., DEPTH levels deep, with the
innermost text changed. For each depth the pair is written into a temporary
directory and compared by xmlevdiff under /usr/bin/time -v (output discarded,
its size counted); the table gives time, peak RSS and output size, and the
ratio of each to the previous depth's (doubling the depth doubles the
documents: linear work has ratios near 2, quadratic near 4).

    bench/hostile/nested_moves.py [--xmlevdiff PATH] [--depths 1000,2000,...]
                                  [--only SHAPE,...] [--timeout S] [--json FILE]

Shapes:
  keyed       --key=e@id: <e id="K"> holds <e id="K+1"> and a small keyed
              sibling, swapped in FILE2, so every level is a move
  set         --ignore-order=e: the same without keys, children as a set
  set-reordered  as set, the innermost text unchanged: only sets reordered
  keyed-set   --key=e@id --ignore-order=e: keyed elements reordered in sets
  deep-siblings  --key=k@id: DEPTH / 10 keyed siblings reversed under DEPTH
              unkeyed levels (many moved elements, each with a deep path)
Not a test: figures only. Pin it (taskset -c N,M) on a shared machine.
"""

import argparse
import json
import os
import sys
import tempfile

from timed_run import run_timed

# Each shape: xmlevdiff's options, whether the elements are keyed, and
# whether the innermost text changes.
SHAPES = {
    "keyed": (["--key=e@id"], True, True),
    "set": (["--ignore-order=e"], False, True),
    "set-reordered": (["--ignore-order=e"], False, False),
    "keyed-set": (["--key=e@id", "--ignore-order=e"], True, True),
    "deep-siblings": (["--key=k@id"], True, False),
}


def nested(depth, keyed, changed, new):
    """One document of the pair: FILE2's (new) has each level's two children
    swapped and, when `changed`, the innermost text changed."""
    def open_tag(name):
        return '<e id="%s">' % name if keyed else "<e>"

    def sibling(k):
        return ('<e id="s%d"/>\n' % k) if keyed else ("<s>%d</s>\n" % k)

    out = ["<r>\n"]
    for k in range(1, depth + 1):
        out.append(open_tag(str(k)) + "\n<p>level %d</p>\n" % k)
        if new:
            out.append(sibling(k))
    out.append("<v>%s</v>\n" % ("new" if new and changed else "old"))
    for k in range(depth, 0, -1):
        if not new:
            out.append(sibling(k))
        out.append("</e>\n")
    out.append("</r>\n")
    return "".join(out)


def deep_siblings(depth, new):
    """DEPTH levels of <a>, at the bottom DEPTH / 10 keyed siblings, reversed
    in FILE2 (new)."""
    siblings = ['<k id="%d"/>\n' % i for i in range(max(1, depth // 10))]
    if new:
        siblings.reverse()
    return "<r>" + "<a>" * depth + "".join(siblings) + "</a>" * depth + "</r>\n"


def document(shape, depth, new):
    if shape == "deep-siblings":
        return deep_siblings(depth, new)
    _, keyed, changed = SHAPES[shape]
    return nested(depth, keyed, changed, new)


def measure(command, timeout):
    with tempfile.TemporaryFile() as output:
        run = run_timed(command, timeout, stdout=output)
        if run.status is None:
            return None
        output.seek(0, os.SEEK_END)
        size = output.tell()
    return {"status": run.status, "seconds": run.seconds,
            "peak_rss_mib": run.peak_rss_mib(), "output_bytes": size}


def ratio(now, before, key):
    if before is None or not before.get(key) or now.get(key) is None:
        return "-"
    return "%.2f" % (now[key] / before[key])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_tool = os.path.join(here, "..", "..", "build", "bench", "tools", "xmlevdiff",
                                "xmlevdiff")
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--xmlevdiff", default=default_tool)
    parser.add_argument("--depths", default="1000,2000,4000,8000,16000")
    parser.add_argument("--only", default="", help="comma-separated shape names")
    parser.add_argument("--output", default="unified", choices=["unified", "jsonl", "brief"])
    parser.add_argument("--timeout", type=int, default=120, help="seconds allowed per run")
    parser.add_argument("--json", help="also write the results to this file")
    args = parser.parse_args()
    if not os.access(args.xmlevdiff, os.X_OK):
        sys.exit("nested_moves: no xmlevdiff at %s (build it, or pass --xmlevdiff)"
                 % args.xmlevdiff)
    mode = {"unified": [], "jsonl": ["--format=jsonl"], "brief": ["-q"]}[args.output]
    wanted = [w for w in args.only.split(",") if w] or list(SHAPES)
    depths = [int(d) for d in args.depths.split(",")]
    results = []
    print("| shape | depth | status | time | x prev | peak RSS | x prev | output | x prev |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    with tempfile.TemporaryDirectory(prefix="nested-moves-") as work:
        for shape in wanted:
            before = None
            for depth in depths:
                a, b = os.path.join(work, "a.xml"), os.path.join(work, "b.xml")
                with open(a, "w") as out:
                    out.write(document(shape, depth, False))
                with open(b, "w") as out:
                    out.write(document(shape, depth, True))
                result = measure([args.xmlevdiff] + SHAPES[shape][0] + mode + [a, b],
                                 args.timeout)
                if result is None:
                    print("| %s | %d | - | > %d s | | | | | |" % (shape, depth, args.timeout),
                          flush=True)
                    break
                result.update(shape=shape, depth=depth)
                results.append(result)
                print("| %s | %d | %d | %.2f s | %s | %.1f MiB | %s | %d B | %s |" % (
                    shape, depth, result["status"], result["seconds"],
                    ratio(result, before, "seconds"), result["peak_rss_mib"],
                    ratio(result, before, "peak_rss_mib"), result["output_bytes"],
                    ratio(result, before, "output_bytes")), flush=True)
                before = result
    if args.json:
        with open(args.json, "w") as out:
            json.dump({"output": args.output, "results": results}, out, indent=1)


if __name__ == "__main__":
    main()
