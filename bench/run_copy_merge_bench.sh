#!/bin/sh
# Times the program's copy merge against pdfunite and qpdf's page merge, and the program's
# Ghostscript method, side by side on the same inputs: 200 files of 10 pages and 2,000
# files of 1 page. Prints, for every method, the median wall and processor time of whole
# processes, the result's size and the peak memory, then the ratios the goals are set on.
# It also times the copy's check of page content alone against the copy.
# With COUNT_INSTRUCTIONS=1 (and valgrind installed) it also counts the instructions of
# the copy and of pdfunite, which a busy machine does not disturb.
#
#   bench/run_copy_merge_bench.sh [build folder] [repetitions]
#
# The build folder must have been configured from this source tree; the driver is built
# there. Needs Ghostscript, qpdf, pdfunite (poppler-utils) and GNU time (/usr/bin/time).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
repetitions=${2:-5}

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

# The methods compared, each a name and a command line in which INPUTS stands for the
# input files (in name order, as the driver takes them) and OUTPUT for the result.
methods="copy pdfunite qpdf ghostscript"
command_for() {
    case "$1" in
    copy) echo "$driver copy INPUT_FOLDER OUTPUT" ;;
    pdfunite) echo "pdfunite INPUTS OUTPUT" ;;
    qpdf) echo "qpdf --empty --pages INPUTS -- OUTPUT" ;;
    ghostscript) echo "$driver ghostscript INPUT_FOLDER OUTPUT" ;;
    esac
}

# run SET METHOD: runs one method once as a whole process and appends
# "wall cpu peak-KiB" to its figures.
run() {
    out="$work/$1-$2.pdf"
    # shellcheck disable=SC2046 # the inputs are split on purpose
    /usr/bin/time -f '%e %U %S %M' -o "$work/time" \
        $(command_for "$2" | sed -e "s|INPUT_FOLDER|$work/$1|" -e "s|OUTPUT|$out|" \
            -e "s|INPUTS|$(ls "$work/$1"/*.pdf | LC_ALL=C sort | tr '\n' ' ')|") >/dev/null
    awk '{ printf "%.3f %.3f %d\n", $1, $2 + $3, $4 }' "$work/time" >> "$work/$1-$2.figures"
}

# median FILE COLUMN
median() {
    cut -d ' ' -f "$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}

for set in 200x10 2000x1; do
    # In turn, so a machine that speeds up or slows down meets every method alike.
    i=1
    while [ "$i" -le "$repetitions" ]; do
        for method in $methods; do
            run "$set" "$method"
        done
        i=$((i + 1))
    done
    echo "$set (medians of $repetitions runs of each whole process):"
    printf '  %-12s %9s %9s %12s %10s\n' method "wall s" "cpu s" "size bytes" "peak MiB"
    for method in $methods; do
        f="$work/$set-$method.figures"
        printf '  %-12s %9s %9s %12s %10s\n' "$method" "$(median "$f" 1)" "$(median "$f" 2)" \
            "$(stat -c %s "$work/$set-$method.pdf")" "$(awk -v k="$(median "$f" 3)" 'BEGIN { printf "%.1f", k / 1024 }')"
    done
    copy_wall=$(median "$work/$set-copy.figures" 1)
    copy_cpu=$(median "$work/$set-copy.figures" 2)
    echo "  copy/pdfunite: wall $(ratio "$copy_wall" "$(median "$work/$set-pdfunite.figures" 1)")x," \
         "cpu $(ratio "$copy_cpu" "$(median "$work/$set-pdfunite.figures" 2)")x (goal at most 1.5)"
    echo "  copy/qpdf: wall $(ratio "$copy_wall" "$(median "$work/$set-qpdf.figures" 1)")x," \
         "cpu $(ratio "$copy_cpu" "$(median "$work/$set-qpdf.figures" 2)")x"
    echo "  Ghostscript/copy: wall $(ratio "$(median "$work/$set-ghostscript.figures" 1)" "$copy_wall")x (goal at least 5)"
    echo "  the copy's result against pdfunite's: $(ratio "$(stat -c %s "$work/$set-copy.pdf")" "$(stat -c %s "$work/$set-pdfunite.pdf")")x the size;" \
         "its peak memory $(awk -v k="$(median "$work/$set-copy.figures" 3)" 'BEGIN { printf "%.1f", k / 1024 }') MiB (goal under 300 for 2000x1)"
    # The check of page content, which the copy makes on its read-ahead thread, timed alone.
    i=1
    while [ "$i" -le "$repetitions" ]; do
        "$driver" check "$work/$set" - | cut -d ' ' -f 1 >> "$work/$set-check.figures"
        i=$((i + 1))
    done
    check=$(median "$work/$set-check.figures" 1)
    echo "  content check alone: $check s of processor time," \
         "$(awk -v a="$check" -v b="$copy_cpu" 'BEGIN { printf "%.1f", 100 * a / b }') % of the copy's (goal under 10 %)"

    if [ "${COUNT_INSTRUCTIONS:-0}" = 1 ] && command -v valgrind >/dev/null; then
        # Each thread of the copy counted apart: the thread that merges, the one that reads ahead.
        valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$work/cg-copy" \
            "$driver" copy "$work/$set" "$work/counted.pdf" >/dev/null 2>&1
        # shellcheck disable=SC2046
        valgrind --tool=callgrind --callgrind-out-file="$work/cg-pdfunite" \
            pdfunite $(ls "$work/$set"/*.pdf | LC_ALL=C sort) "$work/counted.pdf" >/dev/null 2>&1
        threads=$(grep -h '^totals:' "$work"/cg-copy-* | awk '{ printf "%s%.0f", (NR > 1 ? " + " : ""), $2 / 1e6 }')
        copy_total=$(grep -h '^totals:' "$work"/cg-copy-* | awk '{ s += $2 } END { print s }')
        copy_main=$(grep -h '^totals:' "$work/cg-copy-01" | awk '{ print $2 }')
        unite=$(grep -h '^totals:' "$work/cg-pdfunite" | awk '{ print $2 }')
        echo "  instructions: copy $(awk -v n="$copy_total" 'BEGIN { printf "%.0f", n / 1e6 }') million" \
             "(by thread $threads), pdfunite $(awk -v n="$unite" 'BEGIN { printf "%.0f", n / 1e6 }') million;" \
             "copy/pdfunite $(ratio "$copy_total" "$unite")x, the merging thread's $(ratio "$copy_main" "$unite")x"
        rm -f "$work"/cg-*
    fi
done
