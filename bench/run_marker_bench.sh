#!/bin/sh
# What the page markers cost Ghostscript: the same one-page inputs merged by the real
# Ghostscript without markers, with the markers an earlier version wrote, and with the
# input list a run builds now. Prints medians of Ghostscript's processor time (user
# and system, the steadier figure on a shared machine) and of the wall time, and each
# marker variant's share against no markers. With "ps", the inputs are PostScript
# files, which a run also encloses one by one. Time on a virtual or shared machine
# varies by more than the markers cost; when valgrind is installed, the instructions
# Ghostscript executes on the first hundred inputs are counted too, which come out the
# same every run (about a minute and a half more).
#
#   bench/run_marker_bench.sh [build folder] [inputs] [repetitions] [pdf|ps]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
inputs=${2:-2000}
repetitions=${3:-5}
kind=${4:-pdf}

cmake --build "$build" --target marker_bench -j2 >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/marker-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/in" "$work/out"

echo "generating $inputs one-page $kind inputs in $work/in"
awk -v n="$inputs" 'BEGIN {
    print "%!PS"
    for (i = 1; i <= n; i++)
        printf "/Helvetica findfont 24 scalefont setfont 72 700 moveto (Page %d) show showpage\n", i
}' > "$work/all.ps"
if [ "$kind" = ps ]; then
    awk -v dir="$work/in" '/^\/Helvetica/ { n++; f = sprintf("%s/p-%05d.ps", dir, n); print "%!PS" > f; print > f; close(f) }' "$work/all.ps"
else
    gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o "$work/all.pdf" "$work/all.ps"
    qpdf --split-pages "$work/all.pdf" "$work/in/p-%d.pdf"
fi

count=
command -v valgrind >/dev/null && count=instructions
"$build/bench/marker_bench" "$(command -v gs)" "$work/in" "$work/out" "$repetitions" $count
