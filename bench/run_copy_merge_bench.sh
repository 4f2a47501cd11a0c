#!/bin/sh
# Times the program's copy merge against qpdf's own page merge and against the program's
# Ghostscript method, side by side, on 200 files of 10 pages and on 2,000 files of 1 page,
# and prints the times, their ratios and the program's peak memory during the copy merge.
#
#   bench/run_copy_merge_bench.sh [build folder] [repetitions]
#
# The build folder must have been configured from this source tree; the driver is built
# there. Needs Ghostscript and qpdf.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
repetitions=${2:-3}

cmake --build "$build" --target copy_merge_bench -j2 >/dev/null
driver="$build/bench/copy_merge_bench"

work=$(mktemp -d "${TMPDIR:-/tmp}/copy-merge-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# One document of 2,000 pages, each page a title and forty lines of text, split into the inputs.
ps="$work/source.ps"
{
    echo "%!PS-Adobe-3.0"
    p=1
    while [ "$p" -le 2000 ]; do
        echo "/Helvetica-Bold findfont 20 scalefont setfont 72 760 moveto (Page $p) show"
        echo "/Times-Roman findfont 10 scalefont setfont"
        echo "0 1 39 { 72 exch 720 exch 16 mul sub moveto (The quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs.) show } for"
        echo "showpage"
        p=$((p + 1))
    done
} > "$ps"
gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o "$work/source.pdf" "$ps"
mkdir "$work/200x10" "$work/2000x1"
qpdf --split-pages=10 "$work/source.pdf" "$work/200x10/in-%d.pdf"
qpdf --split-pages=1 "$work/source.pdf" "$work/2000x1/in-%d.pdf"

# median VALUES...
median() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for set in 200x10 2000x1; do
    copy=""; qpdf=""; gs=""; memory=""
    i=1
    while [ "$i" -le "$repetitions" ]; do
        set -- $("$driver" copy "$work/$set" "$work/copy.pdf")
        copy="$copy $1"; memory="$memory $2"
        start=$(date +%s.%N)
        # The same files in the same order as the driver's (it sorts by name).
        qpdf --empty --pages $(ls "$work/$set"/*.pdf | LC_ALL=C sort) -- "$work/qpdf.pdf"
        qpdf="$qpdf $(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')"
        set -- $("$driver" ghostscript "$work/$set" "$work/gs.pdf")
        gs="$gs $1"
        i=$((i + 1))
    done
    c=$(median $copy); q=$(median $qpdf); g=$(median $gs); m=$(median $memory)
    echo "$set: copy merge $c s, qpdf --empty --pages $q s, Ghostscript method $g s (medians of $repetitions)"
    echo "$set: copy/qpdf $(awk -v a="$c" -v b="$q" 'BEGIN { printf "%.2f", a / b }')x (goal at most 1.5)," \
         "Ghostscript/copy $(awk -v a="$g" -v b="$c" 'BEGIN { printf "%.1f", a / b }')x (goal at least 5)"
    echo "$set: the program's peak memory during the copy merge $m MiB (goal under 300 for 2000x1)"
    echo "$set: sizes: copy $(stat -c %s "$work/copy.pdf"), qpdf $(stat -c %s "$work/qpdf.pdf"), Ghostscript $(stat -c %s "$work/gs.pdf") bytes"
done
