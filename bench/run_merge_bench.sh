#!/bin/sh
# Merges generated inputs through the program's Quorm command and with Ghostscript
# alone, and prints both times and their ratio.
#
#   bench/run_merge_bench.sh [build folder] [files] [pages per file] [repetitions]
#
# The build folder must have been configured from this source tree; the bench
# program is built there. Needs Ghostscript and, without a display, xvfb-run.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
files=${2:-200}
pages=${3:-10}
repetitions=${4:-3}

cmake --build "$build" --target merge_bench -j2 >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/merge-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/in" "$work/out"

# Half the inputs PostScript, half PDF; each page carries a title and forty lines of text.
echo "generating $files files of $pages pages in $work/in"
i=1
while [ "$i" -le "$files" ]; do
    name=$(printf 'input %03d' "$i")
    ps="$work/in/$name.ps"
    {
        echo "%!PS-Adobe-3.0"
        p=1
        while [ "$p" -le "$pages" ]; do
            echo "/Helvetica-Bold findfont 20 scalefont setfont 72 760 moveto (File $i page $p) show"
            echo "/Times-Roman findfont 10 scalefont setfont"
            echo "0 1 39 { 72 exch 720 exch 16 mul sub moveto (The quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs.) show } for"
            echo "showpage"
            p=$((p + 1))
        done
    } > "$ps"
    if [ $((i % 2)) -eq 0 ]; then
        gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o "$work/in/$name.pdf" "$ps"
        rm "$ps"
    fi
    i=$((i + 1))
done

run="$build/bench/merge_bench"
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a "$run" "$work/in" "$work/out" "$repetitions"
else
    "$run" "$work/in" "$work/out" "$repetitions"
fi
