#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Markdown tables and goal checks from dvexpxml_bench --benchmark_format=json output.

usage: report.py [--stat median|min] RESULT.json [MORE.json ...]

Cases are named <group>/<shape>/<N>MiB/<engine>. With repetitions, the chosen
statistic of each case's runs is used (median by default). Costs are CPU time
per byte; "x FLOOR" is an engine's cost over FLOOR's on the same document.
"""
import json
import math
import statistics
import sys
from collections import defaultdict

ENGINES = ["floor", "floor_copy", "expat_lexical", "libxml2_sax2", "pugixml_dom", "dvexpxml",
           "dvexpxml_tracked", "dvexpxml_spans"]
LABELS = {"floor": "FLOOR", "floor_copy": "FLOOR+COPY", "expat_lexical": "expat lexical",
          "libxml2_sax2": "libxml2 SAX2", "pugixml_dom": "pugixml DOM", "dvexpxml": "dvexpxml",
          "dvexpxml_tracked": "dvexpxml tracked", "dvexpxml_spans": "dvexpxml spans"}
SHAPES = ["prose", "markup", "comment_cdata", "doctype", "text_lf", "text_crlf", "mixed",
          "long_tokens"]
# The speed goals are about ordinary documents: on long tokens fed in pieces
# the floors read each token again at every piece (the engine's deferral is
# off), so their ratios would flatter dvexpxml.
GOAL_SHAPES = [s for s in SHAPES if s != "long_tokens"]

GOAL_VS_COPY = 1.15
GOAL_GEOMEAN_VS_FLOOR = 1.20
GOAL_GROWTH_SLACK = 1.10
GOAL_ENCODED_VS_UTF8 = 0.70
GOAL_TRACKED_VS_UNTRACKED = 0.95
TRACKED_GOAL_MIB = 16


def load(paths, stat):
    """{(group, shape, mib, engine): bytes per second}"""
    runs = defaultdict(list)
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        for b in data["benchmarks"]:
            if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
                continue
            group, shape, size, engine = b["run_name"].split("/")
            runs[(group, shape, int(size[:-3]), engine)].append(b["bytes_per_second"])
    # "min" is the lowest cost, so the highest rate.
    pick = max if stat == "min" else statistics.median
    return {k: pick(v) for k, v in runs.items()}


def cell(rate, floor):
    if rate is None:
        return "-"
    text = f"{rate / 1e6:.0f}"
    return text + (f" ({floor / rate:.2f})" if floor else "")


def throughput_table(rates, mib):
    engines = [e for e in ENGINES if any(("parse", s, mib, e) in rates for s in SHAPES)]
    lines = [f"**{mib} MiB documents** — MB/s (cost × FLOOR)", "",
             "| shape | " + " | ".join(LABELS[e] for e in engines) + " |",
             "|---" * (len(engines) + 1) + "|"]
    for shape in SHAPES:
        floor = rates.get(("parse", shape, mib, "floor"))
        if floor is None:
            continue
        cells = [cell(rates.get(("parse", shape, mib, e)), floor) for e in engines]
        lines.append(f"| {shape} | " + " | ".join(cells) + " |")
    return lines


def verdict(ok):
    return "PASS" if ok else "FAIL"


def ratio_goals(rates, mib):
    lines = []
    vs_copy, vs_floor = {}, {}
    for shape in GOAL_SHAPES:
        key = ("parse", shape, mib)
        dv, floor, copy = (rates.get(key + (e,)) for e in ("dvexpxml", "floor", "floor_copy"))
        if dv and floor and copy:
            vs_copy[shape] = copy / dv
            vs_floor[shape] = floor / dv
    if not vs_copy:
        return lines
    worst = max(vs_copy, key=vs_copy.get)
    geomean = math.exp(sum(math.log(r) for r in vs_floor.values()) / len(vs_floor))
    lines.append(f"| {mib} MiB | dvexpxml / FLOOR+COPY, worst shape ({worst}) | "
                 f"{vs_copy[worst]:.3f} | ≤ {GOAL_VS_COPY} | {verdict(vs_copy[worst] <= GOAL_VS_COPY)} |")
    lines.append(f"| {mib} MiB | dvexpxml / FLOOR, geometric mean | {geomean:.3f} | "
                 f"≤ {GOAL_GEOMEAN_VS_FLOOR} | {verdict(geomean <= GOAL_GEOMEAN_VS_FLOOR)} |")
    return lines


def per_shape_ratios(rates, sizes):
    lines = ["| shape | " + " | ".join(f"dv/COPY {m} MiB | dv/FLOOR {m} MiB" for m in sizes) + " |",
             "|---" * (2 * len(sizes) + 1) + "|"]
    for shape in SHAPES:
        cells = []
        for mib in sizes:
            key = ("parse", shape, mib)
            dv, floor, copy = (rates.get(key + (e,)) for e in ("dvexpxml", "floor", "floor_copy"))
            cells.append(f"{copy / dv:.3f}" if dv and copy else "-")
            cells.append(f"{floor / dv:.3f}" if dv and floor else "-")
        lines.append(f"| {shape} | " + " | ".join(cells) + " |")
    return lines


def scaling_table(rates):
    sizes = sorted({k[2] for k in rates if k[0] == "scale"})
    if len(sizes) < 2:
        return []
    small, large = sizes[0], sizes[-1]
    lines = [f"**Scaling** — MB/s by size; growth = cost per byte at {large} MiB / at {small} MiB", "",
             "| shape | " + " | ".join(f"{LABELS[e]} {m}" for e in ("floor", "floor_copy", "dvexpxml")
                                        for m in sizes) +
             " | FLOOR+COPY growth | dvexpxml growth | goal |",
             "|---" * (3 * len(sizes) + 4) + "|"]
    for shape in SHAPES:
        rate = {(e, m): rates.get(("scale", shape, m, e)) for e in ENGINES for m in sizes}
        if any(rate[(e, m)] is None for e in ("floor_copy", "dvexpxml") for m in (small, large)):
            continue
        cells = [f"{rate[(e, m)] / 1e6:.0f}" if rate[(e, m)] else "-"
                 for e in ("floor", "floor_copy", "dvexpxml") for m in sizes]
        copy_growth = rate[("floor_copy", small)] / rate[("floor_copy", large)]
        dv_growth = rate[("dvexpxml", small)] / rate[("dvexpxml", large)]
        ok = dv_growth <= copy_growth * GOAL_GROWTH_SLACK
        lines.append(f"| {shape} | " + " | ".join(cells) +
                     f" | {copy_growth:.3f} | {dv_growth:.3f} | {verdict(ok)} |")
    return lines


def tracking_table(rates):
    """dvexpxml with track_positions() and with track_spans() (every handler
    asking its event's byte span) against dvexpxml without, per shape; the
    goal holds at 16 MiB."""
    lines = []
    for engine, call in (("dvexpxml_tracked", "track_positions()"),
                         ("dvexpxml_spans", "track_spans()")):
        rows = tracking_rows(rates, engine, call)
        if lines and rows:
            lines.append("")
        lines += rows
    return lines


def tracking_rows(rates, engine, call):
    """The table of one tracking engine against dvexpxml, if it ran."""
    sizes = sorted({k[2] for k in rates if k[0] == "parse" and k[3] == engine})
    if not sizes:
        return []
    lines = [f"**Tracking with {call}** — throughput with {call} over without "
             "(every handler asks event_begin() and event_end())", "",
             "| shape | " + " | ".join(f"{m} MiB" for m in sizes) +
             f" | goal at {TRACKED_GOAL_MIB} MiB | result |",
             "|---" * (len(sizes) + 3) + "|"]
    for shape in SHAPES:
        ratios = {}
        for mib in sizes:
            plain = rates.get(("parse", shape, mib, "dvexpxml"))
            tracked = rates.get(("parse", shape, mib, engine))
            if plain and tracked:
                ratios[mib] = tracked / plain
        if not ratios:
            continue
        cells = [f"{ratios[m]:.3f}" if m in ratios else "-" for m in sizes]
        goal = ratios.get(TRACKED_GOAL_MIB)
        result = verdict(goal >= GOAL_TRACKED_VS_UNTRACKED) if goal else "-"
        lines.append(f"| {shape} | " + " | ".join(cells) +
                     f" | ≥ {GOAL_TRACKED_VS_UNTRACKED} | {result} |")
    return lines


def encoding_table(rates):
    """encoding/<script>_<shape>/<N>MiB/<engine>_{utf8,iconv}: both forms'
    rates count the UTF-8 form's bytes, so their ratio compares documents per
    second."""
    keys = sorted({(k[1], k[2]) for k in rates if k[0] == "encoding"})
    if not keys:
        return []
    lines = ["**Encodings read through iconv** — documents per second against the same "
             "document in UTF-8 (MB/s of the UTF-8 form); FLOOR is expat with the same "
             "unknown-encoding handler", "",
             "| document | size | FLOOR UTF-8 | FLOOR encoded | FLOOR ratio | dvexpxml UTF-8 | "
             "dvexpxml encoded | dvexpxml ratio | goal | result |",
             "|---|---|---|---|---|---|---|---|---|---|"]

    def rate(doc, mib, name):
        return rates.get(("encoding", doc, mib, name))

    def mbs(value):
        return f"{value / 1e6:.0f}" if value else "-"

    for doc, mib in keys:
        floor_utf8, floor_encoded = rate(doc, mib, "floor_utf8"), rate(doc, mib, "floor_iconv")
        utf8, encoded = rate(doc, mib, "dvexpxml_utf8"), rate(doc, mib, "dvexpxml_iconv")
        if not utf8 or not encoded:
            continue
        floor_ratio = f"{floor_encoded / floor_utf8:.2f}" if floor_utf8 and floor_encoded else "-"
        ratio = encoded / utf8
        lines.append(f"| {doc} | {mib} MiB | {mbs(floor_utf8)} | {mbs(floor_encoded)} | "
                     f"{floor_ratio} | {mbs(utf8)} | {mbs(encoded)} | {ratio:.2f} | "
                     f"≥ {GOAL_ENCODED_VS_UTF8} | {verdict(ratio >= GOAL_ENCODED_VS_UTF8)} |")
    return lines


def main(argv):
    stat = "median"
    if len(argv) > 2 and argv[1] == "--stat":
        stat, argv = argv[2], argv[:1] + argv[3:]
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    rates = load(argv[1:], stat)
    sizes = sorted({k[2] for k in rates if k[0] == "parse"})
    out = []
    for mib in sizes:
        out += throughput_table(rates, mib) + [""]
    if sizes:
        out += ["**dvexpxml cost ratios per shape**", ""] + per_shape_ratios(rates, sizes) + [""]
        out += ["| size | goal | measured | target | result |", "|---|---|---|---|---|"]
        for mib in sizes:
            out += ratio_goals(rates, mib)
        out.append("")
    tracking = tracking_table(rates)
    if tracking:
        out += tracking + [""]
    out += scaling_table(rates)
    encodings = encoding_table(rates)
    if encodings:
        out += [""] + encodings
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
