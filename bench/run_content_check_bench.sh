#!/bin/sh
# Times the copy merge of the PDFs in a folder (in name order; ".pdf.gz" files are
# unpacked first) and the copy's check of page content alone on the same files, and
# prints the check's share of the copy's time. For real documents, such as the manuals of
# Debian's -doc packages.
#
#   bench/run_content_check_bench.sh FOLDER [build folder] [repetitions]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
folder=$1
build=${2:-"$here/../build"}
repetitions=${3:-5}

cmake --build "$build" --target copy_merge_bench -j2 >/dev/null
driver="$build/bench/copy_merge_bench"

work=$(mktemp -d "${TMPDIR:-/tmp}/content-check-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"
for file in "$folder"/*.pdf "$folder"/*.pdf.gz; do
    [ -e "$file" ] || continue
    case "$file" in
    *.gz) gzip -dc "$file" > "$work/in/$(basename "$file" .gz)" ;;
    *) cp "$file" "$work/in/" ;;
    esac
done

median() {
    sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

i=1
while [ "$i" -le "$repetitions" ]; do
    # In turn, so a machine that speeds up or slows down meets both alike.
    /usr/bin/time -f '%e %U %S' -o "$work/time" "$driver" copy "$work/in" "$work/out.pdf" >/dev/null
    awk '{ print $1 }' "$work/time" >> "$work/wall"
    awk '{ print $2 + $3 }' "$work/time" >> "$work/cpu"
    "$driver" check "$work/in" - > "$work/check.out"
    cut -d ' ' -f 1 "$work/check.out" >> "$work/check"
    i=$((i + 1))
done
wall=$(median "$work/wall")
cpu=$(median "$work/cpu")
check=$(median "$work/check")
echo "$(ls "$work/in" | wc -l) files, $(qpdf --show-npages "$work/out.pdf") pages (medians of $repetitions runs)"
echo "  copy: wall $wall s, cpu $cpu s"
echo "  content check alone: $check s of processor time ($(cut -d ' ' -f 2 "$work/check.out") damaged pages)," \
     "$(awk -v a="$check" -v b="$cpu" 'BEGIN { printf "%.1f", 100 * a / b }') % of the copy's (goal under 10 %)"
