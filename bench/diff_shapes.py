#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""diff_shapes.py SHAPE ...: the documents of xmlevdiff's cost figures that
make_document does not write, each written to a file.

  siblings N OUT [CHANGED]  a root of N children, each of its own name, each
                            holding a text; with CHANGED, the middle one's differs
  deep N OUT [CHANGED]      N elements nested in each other around one text
  shuffle IN OUT SEED       IN (make_document's 'mixed' shape) with its product
                            records in another order: the same events, unrelated
                            in order
"""
import random
import re
import sys


def siblings(count, out, changed):
    with open(out, 'w') as f:
        f.write('<r>\n')
        for i in range(count):
            f.write(f'<e{i}>{"x" if changed and i == count // 2 else "t"}</e{i}>\n')
        f.write('</r>\n')


def deep(count, out, changed):
    with open(out, 'w') as f:
        f.write('<a>' * count)
        f.write('y' if changed else 'x')
        f.write('</a>' * count)


def shuffle(src, out, seed):
    data = open(src, 'rb').read()
    first = data.find(b'  <product ')
    last = data.rfind(b'</product>\n') + len(b'</product>\n')
    if first < 0 or last <= first:
        sys.exit(f'{src}: no product records')
    records = [r for r in re.split(rb'(?=  <product )', data[first:last]) if r]
    random.Random(seed).shuffle(records)
    with open(out, 'wb') as f:
        f.write(data[:first] + b''.join(records) + data[last:])


def main():
    args = sys.argv[1:]
    if len(args) in (3, 4) and args[0] in ('siblings', 'deep'):
        make = siblings if args[0] == 'siblings' else deep
        make(int(args[1]), args[2], len(args) == 4)
    elif len(args) == 4 and args[0] == 'shuffle':
        shuffle(args[1], args[2], int(args[3]))
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main()
