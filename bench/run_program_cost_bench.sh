#!/bin/sh
# The program's own cost, side by side in one run, each figure against its goal:
# - with a Ghostscript stand-in that takes a fixed 0.3 s, on lists of 100, 2,000 and
#   20,000 one-page PDF files: Quorm to the start of Ghostscript, the work after its
#   end, and the worst lateness of the event loop meanwhile; once as the program starts
#   and once with a bookmark for each file;
# - the page markers' share of the real Ghostscript's time on 2,000 one-page inputs
#   (bench/run_marker_bench.sh);
# - start-up to the first paint against wxWidgets' minimal frame, with a stored
#   language whose catalog is loaded, and what loading libqpdf alone adds to that frame.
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

cmake --build "$build" --target program_cost_bench standin_ghostscript startup_probe minimal_frame minimal_frame_with_qpdf \
    startup_compare translations -j2 >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/program-cost-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/merge" "$work/start"

# The input: one page with a title and forty lines of text, as in run_merge_bench.sh. The
# result the stand-in delivers: as many such pages as there are inputs, written by Ghostscript.
page='/Helvetica-Bold findfont 20 scalefont setfont 72 760 moveto (File page) show
/Times-Roman findfont 10 scalefont setfont
0 1 39 { 72 exch 720 exch 16 mul sub moveto (The quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs.) show } for
showpage'
printf '%%!PS\n%s\n' "$page" | gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o "$work/merge/one.pdf" -
for n in $sizes; do
    echo "generating a result of $n pages" >&2
    printf '%%!PS\n1 1 %s { pop\n%s\n} for\n' "$n" "$page" \
        | gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o "$work/merge/result-$n.pdf" -
done

printf '[MainFrame]\nx=50\ny=50\nw=700\nh=500\nLangID=87\n[Ghostscript]\nGSPath=/usr/bin/gs\n' \
    > "$work/start/PDFQuormer.ini"
ln -s "$build/languages" "$work/start/languages"

run() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-noreset -screen 0 1280x1024x24" "$@"
    else
        "$@"
    fi
}

echo "The program's own work around a merge (stand-in Ghostscript of 0.3 s; medians of $repetitions runs)"
echo "goals: Quorm to Ghostscript under 100 ms at 2,000 unchanged inputs; after Ghostscript under 100 ms"
echo "at 2,000; the event loop at most 50 ms late at 20,000. Measured when the work was planned:"
echo "Quorm to Ghostscript 64 / 515 / 6,500 ms, after it 7 / 86 / 1,100 ms, late by 10 / 79-108 / 800-1,100 ms"
echo "at 100 / 2,000 / 20,000 inputs."
run "$build/bench/program_cost_bench" "$work/merge" "$build/bench/standin_ghostscript" "$repetitions" $sizes
echo "The same with a bookmark for each file (the result's page references are then found):"
export BOOKMARK_EACH_FILE=1
run "$build/bench/program_cost_bench" "$work/merge" "$build/bench/standin_ghostscript" "$repetitions" $sizes
unset BOOKMARK_EACH_FILE
echo
echo "The page markers' share of Ghostscript's time on 2,000 one-page PDF inputs (goal: at most 3 %;"
echo "measured when the work was planned: 9 to 12 %), real Ghostscript:"
sh "$here/run_marker_bench.sh" "$build" 2000 "$repetitions" pdf
echo
echo "Start-up to the first paint (goal: within 1.2x the minimal frame; measured when the work was"
echo "planned: 1.46x, 187 ms against 134 ms, 43.5 against 33.1 MiB)"
run "$build/bench/startup_compare" "$build/bench/startup_probe" "$build/bench/minimal_frame" "$work/start" \
    $((repetitions * 2 + 1))
echo "Of that, loading libqpdf and the libraries it brings: the minimal frame linked with libqpdf"
echo "(\"program\" below) against the minimal frame alone"
run "$build/bench/startup_compare" "$build/bench/minimal_frame_with_qpdf" "$build/bench/minimal_frame" "$work/start" \
    $((repetitions * 2 + 1))
