#!/bin/sh
# Times the program's own work around a merge, with a Ghostscript stand-in that takes a
# fixed 0.3 s, on lists of 100, 2,000 and 20,000 one-page PDF files: Quorm to the start
# of Ghostscript, the work after its end, and the worst lateness of the event loop.
#
#   bench/run_program_cost_bench.sh [build folder] [repetitions] [list lengths...]
#
# The build folder must have been configured from this source tree; the bench
# programs are built there. Needs Ghostscript and, without a display, xvfb-run.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
repetitions=${2:-5}
[ $# -gt 2 ] && shift 2 || set --
sizes=${*:-100 2000 20000}

cmake --build "$build" --target program_cost_bench standin_ghostscript -j2 >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/program-cost-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The input: one page with a title and forty lines of text, as in run_merge_bench.sh. The
# result the stand-in delivers: as many such pages as there are inputs, written by Ghostscript.
page='/Helvetica-Bold findfont 20 scalefont setfont 72 760 moveto (File page) show
/Times-Roman findfont 10 scalefont setfont
0 1 39 { 72 exch 720 exch 16 mul sub moveto (The quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs.) show } for
showpage'
printf '%%!PS\n%s\n' "$page" | gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o "$work/one.pdf" -
for n in $sizes; do
    echo "generating a result of $n pages" >&2
    printf '%%!PS\n1 1 %s { pop\n%s\n} for\n' "$n" "$page" \
        | gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o "$work/result-$n.pdf" -
done

run="$build/bench/program_cost_bench"
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-noreset -screen 0 1280x1024x24" "$run" "$work" "$build/bench/standin_ghostscript" "$repetitions" $sizes
else
    "$run" "$work" "$build/bench/standin_ghostscript" "$repetitions" $sizes
fi
