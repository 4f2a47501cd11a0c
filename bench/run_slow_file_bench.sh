#!/bin/sh
# Times how long the source list takes to count good files while one file among them has
# a slow cross-reference repair, on one reading thread (the list before the pool) and on
# the pool's threads, and prints both.
#
#   bench/run_slow_file_bench.sh [build folder] [good files] [broken lines of the slow file] [rounds]
#
# The slow file's repair time grows with the square of its broken lines: 8,000 take
# libqpdf some seconds. The build folder must have been configured from this source tree;
# the driver is built there. Needs Ghostscript and qpdf.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
files=${2:-500}
lines=${3:-8000}
rounds=${4:-3}

cmake --build "$build" --target slow_file_bench -j2 >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/slow-file-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/good"

# The good files: one Ghostscript document of a page per file, split by qpdf.
{
    echo "%!PS-Adobe-3.0"
    i=1
    while [ "$i" -le "$files" ]; do
        echo "/Helvetica findfont 20 scalefont setfont 72 720 moveto (File $i) show showpage"
        i=$((i + 1))
    done
} > "$work/all.ps"
gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o "$work/all.pdf" "$work/all.ps"
qpdf --split-pages=1 "$work/all.pdf" "$work/good/file-%d.pdf"
rm -f "$work/all.ps" "$work/all.pdf"

# The slow file: no cross-reference table, and a long run of lines that hold only a space.
{
    printf '%%PDF-1.4\n'
    printf '1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n'
    printf '2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n'
    printf '3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj\n'
    awk -v n="$lines" 'BEGIN { for (i = 0; i < n; i++) print " " }'
    printf 'trailer << /Root 1 0 R >>\n%%%%EOF\n'
} > "$work/slow.pdf"

"$build/bench/slow_file_bench" "$work/good" "$work/slow.pdf" "$rounds"
