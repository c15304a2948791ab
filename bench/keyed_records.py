#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""keyed_records.py OUT_A OUT_B OUT_SHUFFLED --records N --changes K [--seed S]

Writes a document of N keyed records (<record id="...">) and two versions of
it with the same K records changed (one word of a field): OUT_B in the
original order, OUT_SHUFFLED with every record at a random place. Prints the
ids of the changed records, one a line."""
import argparse
import random

WORDS = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu".split()


def record(rng, i):
    words = " ".join(rng.choice(WORDS) for _ in range(8))
    return (f'  <record id="r{i}" kind="{rng.choice(WORDS)}">\n'
            f'    <name>Record {i}</name>\n'
            f'    <value unit="m">{rng.randint(0, 10**6)}</value>\n'
            f'    <note>{words}</note>\n'
            f'  </record>\n')


def write(path, records):
    with open(path, "w") as out:
        out.write("<records>\n")
        out.writelines(records)
        out.write("</records>\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("a")
    parser.add_argument("b")
    parser.add_argument("shuffled")
    parser.add_argument("--records", type=int, required=True)
    parser.add_argument("--changes", type=int, required=True)
    parser.add_argument("--seed", type=int, default=2026)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    records = [record(rng, i) for i in range(args.records)]
    write(args.a, records)
    changed = sorted(rng.sample(range(args.records), args.changes))
    for i in changed:
        records[i] = records[i].replace("<note>", "<note>CHANGED ", 1)
    write(args.b, records)
    rng.shuffle(records)
    write(args.shuffled, records)
    for i in changed:
        print(f"r{i}")


if __name__ == "__main__":
    main()
