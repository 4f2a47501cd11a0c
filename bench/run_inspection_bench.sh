#!/bin/sh
# Times the inspection of every input before a merge next to the Ghostscript merge of
# the same inputs, and prints both and the percentage.
#
#   bench/run_inspection_bench.sh [build folder] [files] [pages per file] [inspection rounds] [merge runs]
#
# It also times the same inputs counted for the source list, from handing them over until
# the event loop has the last count. With 0 merge runs only the inspection is timed.
#
# Half the inputs are PostScript, half PDF. The build folder must have been configured
# from this source tree; the bench program is built there. Needs Ghostscript and qpdf.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
files=${2:-200}
pages=${3:-10}
rounds=${4:-5}
merges=${5:-1}

cmake --build "$build" --target inspection_bench -j2 >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/inspection-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/in" "$work/out"

# Each page carries a title and forty lines of text, as in run_merge_bench.sh.
page() {
    echo "/Helvetica-Bold findfont 20 scalefont setfont 72 760 moveto (File $1 page $2) show"
    echo "/Times-Roman findfont 10 scalefont setfont"
    echo "0 1 39 { 72 exch 720 exch 16 mul sub moveto (The quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs.) show } for"
    echo "showpage"
}

echo "generating $files files of $pages pages in $work/in"
pdfs=$((files / 2))
# The PDF inputs come from one Ghostscript run split into files, which is much faster
# than one run per file.
{
    echo "%!PS-Adobe-3.0"
    i=1
    while [ "$i" -le "$pdfs" ]; do
        p=1
        while [ "$p" -le "$pages" ]; do page $((i * 2)) "$p"; p=$((p + 1)); done
        i=$((i + 1))
    done
} > "$work/all.ps"
if [ "$pdfs" -gt 0 ]; then
    gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o "$work/all.pdf" "$work/all.ps"
    qpdf --split-pages="$pages" "$work/all.pdf" "$work/part-%d.pdf"
fi
rm -f "$work/all.ps" "$work/all.pdf"
i=1
while [ "$i" -le "$files" ]; do
    { echo "%!PS-Adobe-3.0"; p=1; while [ "$p" -le "$pages" ]; do page "$i" "$p"; p=$((p + 1)); done; } \
        > "$work/in/$(printf 'input %04d' "$i").ps"
    i=$((i + 2))
done
# qpdf pads the page numbers in the parts' names, so the glob sorts them in order.
i=2
for part in "$work"/part-*.pdf; do
    [ -e "$part" ] || break
    mv "$part" "$work/in/$(printf 'input %04d' "$i").pdf"
    i=$((i + 2))
done

"$build/bench/inspection_bench" "$work/in" "$work/out" "$rounds" "$merges"
