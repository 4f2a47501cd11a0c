#!/bin/sh
# Times ten pages chosen from a PDF of 5,000 pages against the whole file, in both merge
# methods, through the program's merge job; and, for comparison, Ghostscript alone reading
# the whole file with its own page list (-sPageList), the other way it offers. Prints the
# median wall time of each, and the ratios.
#
#   bench/run_chosen_pages_bench.sh [build folder] [repetitions]
#
# The build folder must have been configured from this source tree; the driver is built
# there. Needs Ghostscript and pdfinfo (poppler-utils).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
repetitions=${2:-3}
gs=$(command -v gs)

cmake --build "$build" --target chosen_pages_bench -j2 >/dev/null
driver="$build/bench/chosen_pages_bench"

work=$(mktemp -d "${TMPDIR:-/tmp}/chosen-pages-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# 5,000 pages, each a title and twenty lines of text.
{
    echo "%!PS-Adobe-3.0"
    p=1
    while [ "$p" -le 5000 ]; do
        echo "/Helvetica-Bold findfont 20 scalefont setfont 72 760 moveto (Page $p) show"
        echo "/Times-Roman findfont 10 scalefont setfont"
        echo "0 1 19 { 72 exch 720 exch 16 mul sub moveto (The quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs.) show } for"
        echo "showpage"
        p=$((p + 1))
    done
} > "$work/source.ps"
gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o "$work/long.pdf" "$work/source.ps"
rm "$work/source.ps"

# Scattered over the file, in ascending order so that -sPageList can take them too.
pages="1,500,1000,1500,2000,2500,3000,3500,4000,5000"

# run NAME COMMAND...: runs once and appends the wall seconds to NAME's figures.
run() {
    name=$1
    shift
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }' >> "$work/$name.figures"
}

median() {
    sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'
}

i=1
while [ "$i" -le "$repetitions" ]; do
    run copy-whole "$driver" copy "$gs" "$work/long.pdf" "$work/copy-whole.pdf"
    run copy-chosen "$driver" copy "$gs" "$work/long.pdf" "$work/copy-chosen.pdf" "$pages"
    run ghostscript-whole "$driver" ghostscript "$gs" "$work/long.pdf" "$work/ghostscript-whole.pdf"
    run ghostscript-chosen "$driver" ghostscript "$gs" "$work/long.pdf" "$work/ghostscript-chosen.pdf" "$pages"
    run ghostscript-pagelist gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -sPageList="$pages" \
        -o "$work/ghostscript-pagelist.pdf" "$work/long.pdf"
    i=$((i + 1))
done

echo "10 pages chosen from $(pdfinfo "$work/long.pdf" | awk '/^Pages:/ { print $2 }') pages ($(stat -c %s "$work/long.pdf") bytes), medians of $repetitions runs:"
printf '  %-22s %9s %7s\n' run "wall s" pages
for name in copy-whole copy-chosen ghostscript-whole ghostscript-chosen ghostscript-pagelist; do
    printf '  %-22s %9s %7s\n' "$name" "$(median "$work/$name.figures")" \
        "$(pdfinfo "$work/$name.pdf" | awk '/^Pages:/ { print $2 }')"
done
echo "  copy: chosen/whole $(ratio "$(median "$work/copy-chosen.figures")" "$(median "$work/copy-whole.figures")")x"
echo "  Ghostscript: chosen/whole $(ratio "$(median "$work/ghostscript-chosen.figures")" "$(median "$work/ghostscript-whole.figures")")x;" \
     "chosen/-sPageList alone $(ratio "$(median "$work/ghostscript-chosen.figures")" "$(median "$work/ghostscript-pagelist.figures")")x"
