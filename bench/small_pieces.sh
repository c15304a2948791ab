#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Documents in encodings that expat lacks, fed in pieces smaller than one
# character: xmlevents time at pieces of 1, 2, 3 and 7 bytes, against the
# same document in UTF-8 at the same piece size, both measured in this run.
# Two shapes per encoding: one long comment (expat holds it unfinished across
# every piece) and text with markup. Prints a Markdown table with the goal
# checked: every ratio <= 3.
#
# usage: bench/small_pieces.sh BUILD_DIR [CHARACTERS]
#   BUILD_DIR   a build tree with tools/xmlevents/xmlevents (a release build)
#   CHARACTERS  characters of each document (default 131072)
# Environment: CPU cores to pin the runs to with taskset (default none),
# REPS runs per cell, the fastest counts (default 3), PIECES the piece sizes
# (default "1 2 3 7").
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: bench/small_pieces.sh BUILD_DIR [CHARACTERS]}
characters=${2:-131072}
reps=${REPS:-3}
pieces=${PIECES:-1 2 3 7}
xmlevents=$build/tools/xmlevents/xmlevents
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pin=()
[ -n "${CPU:-}" ] && pin=(taskset -c "$CPU")

# The documents: for each encoding (Python codec, declared name, characters
# of its script) and shape, the encoded file and its UTF-8 form.
python3 - "$work" "$characters" <<'PY'
import sys
work, count = sys.argv[1], int(sys.argv[2])
encodings = [
    ("shift_jis", "Shift_JIS", "日本語のテキストｶﾀｶﾅ"),
    ("cp932", "Windows-31J", "日本語のテキスト①"),
    ("euc_jp", "EUC-JP", "日本語のテキスト"),
    ("euc_jp", "EUC-JP", "丂丄丅"),  # the three-byte 0x8F form
    ("euc_kr", "EUC-KR", "안녕하세요세계"),
    ("cp949", "CP949", "똠방각하세계"),
    ("gb2312", "GB2312", "中文简体字"),
    ("gbk", "GBK", "中文丂字"),
    ("big5", "Big5", "中文繁體字"),
    ("big5hkscs", "Big5-HKSCS", "嘅中文繁體"),
    ("cp1251", "windows-1251", "Привет мир"),
]
names = []
for n, (codec, declared, words) in enumerate(encodings):
    text = (words * (count // len(words) + 1))[:count]
    shapes = {
        "comment": "<r><!-- " + text + " --></r>\n",
        "text": "<r>" + "".join("<p a='" + text[i:i + 3] + "'>" + text[i:i + 40] + "</p>\n"
                                for i in range(0, len(text), 40)) + "</r>\n",
    }
    label = declared + (" 3-byte" if words == "丂丄丅" else "")
    for shape, body in shapes.items():
        base = "%s/%d-%s" % (work, n, shape)
        decl = '<?xml version="1.0" encoding="%s"?>\n'
        open(base + ".enc.xml", "wb").write((decl % declared + body).encode(codec))
        open(base + ".utf8.xml", "wb").write((decl % "UTF-8" + body).encode("utf-8"))
        names.append("%d-%s\t%s\t%s" % (n, shape, label, shape))
open(work + "/cases", "w").write("\n".join(names) + "\n")
PY

# seconds FILE PIECE: the fastest of REPS runs of xmlevents at pieces of PIECE
# (wall clock, in milliseconds' resolution).
seconds() {
  local best="" start end t
  for _ in $(seq "$reps"); do
    start=$EPOCHREALTIME
    "${pin[@]}" "$xmlevents" -c "$2" "$1" >/dev/null || true
    end=$EPOCHREALTIME
    t=$(awk "BEGIN{printf \"%.3f\", $end - $start}")
    if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
  done
  echo "$best"
}

header="| encoding | shape |"
rule="|---|---|"
for p in $pieces; do
  header+=" -c $p s (UTF-8 s) | ratio |"
  rule+="---|---|"
done
echo "$header goal |"
echo "$rule---|"
worst=0
while IFS=$'\t' read -r base label shape; do
  row="| $label | $shape |"
  for p in $pieces; do
    enc=$(seconds "$work/$base.enc.xml" "$p")
    utf8=$(seconds "$work/$base.utf8.xml" "$p")
    ratio=$(awk "BEGIN{printf \"%.2f\", $enc / $utf8}")
    worst=$(awk "BEGIN{print ($ratio > $worst) ? $ratio : $worst}")
    row+=" $enc ($utf8) | $ratio |"
  done
  echo "$row ≤ 3 |"
done <"$work/cases"
echo
result=$(awk "BEGIN{print ($worst <= 3) ? \"PASS\" : \"FAIL\"}")
echo "Worst ratio: $worst (goal ≤ 3): $result"
