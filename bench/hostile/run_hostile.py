#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Hostile documents through xmlevents: peak memory and time of each.

Each document is generated on the fly into a temporary directory, parsed by
xmlevents (output discarded) under /usr/bin/time -v, and deleted again. The
result is a table of exit status, first line of standard error, peak resident
set size and elapsed time.

    bench/hostile/run_hostile.py [--xmlevents PATH] [--chunk-size N] [--timeout S]
                                 [--scale F] [--only NAME,...] [--json FILE]

--scale shrinks (or grows) every large document by a factor, for a quick run.
"""

import argparse
import json
import os
import sys
import tempfile

from timed_run import run_timed

MIB = 1 << 20
PIECE = 1 << 20  # documents are written in pieces of this size


def repeat(unit, total):
    """`unit` repeated to about `total` bytes, yielded in pieces."""
    per_piece = max(1, PIECE // len(unit))
    block = unit * per_piece
    written = 0
    while written + len(block) <= total:
        yield block
        written += len(block)
    rest = (total - written) // len(unit)
    if rest:
        yield unit * rest


def construct(head, unit, size, tail):
    """One construct of about `size` bytes: `head`, `unit` repeated, `tail`."""
    yield head
    yield from repeat(unit, size)
    yield tail


def text_lines(size, lines=1000000):
    line = b"t" * max(1, size // lines - 1) + b"\n"
    return construct(b"<r>", line, len(line) * lines, b"</r>\n")


def nesting(depth):
    yield from repeat(b"<e>", 3 * depth)
    yield from repeat(b"</e>", 4 * depth)
    yield b"\n"


def entity_bomb(where):
    subset = b'<!ENTITY lol0 "lol">'
    for level in range(1, 10):
        refs = (b"&lol%d;" % (level - 1)) * 10
        subset += b'<!ENTITY lol%d "%s">' % (level, refs)
    yield b"<!DOCTYPE r [" + subset + b"]>\n"
    yield b'<r a="&lol9;"/>\n' if where == "attribute" else b"<r>&lol9;</r>\n"


def fixed(data):
    yield data


def utf16le(text):
    return text.encode("utf-16-le")


def documents(scale):
    big = lambda mib: int(mib * MIB * scale)
    return [
        ("comment 256 MiB", lambda: construct(b"<r><!--", b"comment text ", big(256),
                                              b"--></r>\n")),
        ("CDATA 256 MiB", lambda: construct(b"<r><![CDATA[", b"<cdata & text> ", big(256),
                                            b"]]></r>\n")),
        ("text 256 MiB, 1,000,000 lines", lambda: text_lines(big(256))),
        ("attribute value 64 MiB", lambda: construct(b'<r a="', b"value ", big(64), b'"/>\n')),
        ("nesting 1,000,000 deep", lambda: nesting(int(1000000 * scale))),
        ("internal subset 64 MiB", lambda: construct(
            b"<!DOCTYPE r [\n", b'<!ENTITY e "an entity value">\n<!-- c -->\n', big(64),
            b"]>\n<r/>\n")),
        ("billion laughs, attribute", lambda: entity_bomb("attribute")),
        ("billion laughs, text", lambda: entity_bomb("text")),
        ("declaration, unquoted value", lambda: fixed(b"<?xml version=1.0?><r/>")),
        ("declaration, stray quote", lambda: fixed(b'<?xml version="1.0" "x"?><r/>')),
        ("declaration, doubled =", lambda: fixed(b'<?xml version=="1.0"?><r/>')),
        ("UTF-8 truncated", lambda: fixed(b"<r>caf\xc3")),
        ("UTF-16 truncated", lambda: fixed(b"\xff\xfe" + utf16le("<r>x</r>")[:-1])),
        ("NUL byte", lambda: fixed(b"<r>a\x00b</r>")),
        ("unsupported encoding", lambda: fixed(b'<?xml version="1.0" encoding="X-KLINGON"?><r/>')),
    ]


def measure(xmlevents, chunk_size, path, timeout):
    run = run_timed([xmlevents, "-c", str(chunk_size), path], timeout)
    if run.status is None:
        return {"status": -1, "message": "no result within %d s" % timeout,
                "peak_rss_mib": None, "seconds": float(timeout)}
    lines = run.tool_lines()
    return {
        "status": run.status,
        "message": lines[0].replace(path, "FILE")[:100] if lines else "",
        "peak_rss_mib": run.peak_rss_mib(),
        "seconds": run.seconds,
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_tool = os.path.join(here, "..", "..", "build", "default", "tools", "xmlevents",
                                "xmlevents")
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--xmlevents", default=default_tool)
    parser.add_argument("--chunk-size", type=int, default=16 * MIB,
                        help="piece size passed to xmlevents -c (default 16 MiB)")
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--only", default="", help="comma-separated name prefixes")
    parser.add_argument("--timeout", type=int, default=None,
                        help="seconds allowed per document (default: no limit)")
    parser.add_argument("--json", help="also write the results to this file")
    args = parser.parse_args()
    if not os.access(args.xmlevents, os.X_OK):
        sys.exit("run_hostile: no xmlevents at %s (build it, or pass --xmlevents)" % args.xmlevents)

    wanted = [w for w in args.only.split(",") if w]
    results = []
    print("| document | size | status | first message | peak RSS | time |")
    print("|---|---:|---:|---|---:|---:|")
    with tempfile.TemporaryDirectory(prefix="hostile-") as work:
        for name, generate in documents(args.scale):
            if wanted and not any(name.startswith(w) for w in wanted):
                continue
            path = os.path.join(work, "document.xml")
            with open(path, "wb") as out:
                for piece in generate():
                    out.write(piece)
            size = os.path.getsize(path)
            result = measure(args.xmlevents, args.chunk_size, path, args.timeout)
            os.remove(path)
            result.update(name=name, bytes=size)
            results.append(result)
            rss = result["peak_rss_mib"]
            print("| %s | %s | %d | %s | %s | %.2f s |" % (
                name, "%.1f MiB" % (size / MIB) if size >= MIB else "%d B" % size,
                result["status"], result["message"].replace("|", "/"),
                "-" if rss is None else "%.1f MiB" % rss, result["seconds"]), flush=True)
    if args.json:
        with open(args.json, "w") as out:
            json.dump({"chunk_size": args.chunk_size, "results": results}, out, indent=1)


if __name__ == "__main__":
    main()
