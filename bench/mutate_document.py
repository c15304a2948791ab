#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""mutate_document.py IN OUT (--permille P | --edits N) SEED: writes IN with
edits at random places to OUT: about P/1000 of its events changed, or N edits. Each edit changes
a price's text, inserts a tag element or changes a product's attribute,
so the result stays well-formed. Reads the bench documents of make_document's
'mixed' shape; prints the number of edits."""
import random
import sys


def main():
    if len(sys.argv) != 6 or sys.argv[3] not in ('--permille', '--edits'):
        sys.exit(__doc__)
    src, dst, seed = sys.argv[1], sys.argv[2], int(sys.argv[5])
    data = open(src, 'rb').read()
    rng = random.Random(seed)
    if sys.argv[3] == '--edits':
        wanted = int(sys.argv[4])
    else:
        events = data.count(b'<') * 1.6  # tags give about 1.6 events each with their text
        wanted = max(1, int(events * float(sys.argv[4]) / 1000 / 2))  # an edit changes two events or more
    edits = {}
    start = min(len(data) // 2, 65536)
    while len(edits) < wanted:
        p = rng.randrange(start, len(data))
        choice = rng.random()
        if choice < 0.6:
            at = data.find(b'<price currency="EUR">', p)
            if at < 0:
                continue
            at += len(b'<price currency="EUR">')
            edits[at] = (1, b'7')  # the first digit replaced
        elif choice < 0.9:
            at = data.find(b'<tag>', p)
            if at < 0:
                continue
            edits[at] = (0, b'<tag>inserted</tag>')
        else:
            at = data.find(b'category="', p)
            if at < 0:
                continue
            at += len(b'category="')
            edits[at] = (0, b'changed-')
    out = []
    last = 0
    for at in sorted(edits):
        cut, text = edits[at]
        out.append(data[last:at])
        out.append(text)
        last = at + cut
    out.append(data[last:])
    open(dst, 'wb').write(b''.join(out))
    print(len(edits))


main()
