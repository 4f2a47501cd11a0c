#!/bin/sh
# Times the program's start-up, one Preferences save and the close of the window
# against a settings file of about 50 MB (hundreds of thousands of foreign keys and a
# 5 MB value), and against an ordinary small one for comparison.
#
#   bench/run_startup_bench.sh [build folder] [size in MB] [repetitions]
#
# The build folder must have been configured from this source tree; the bench
# program is built there. Without a display it runs under xvfb-run.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
megabytes=${2:-50}
repetitions=${3:-3}

cmake --build "$build" --target startup_bench -j2 >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/startup-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/small" "$work/large"

settings() {
    printf '[MainFrame]\nx=50\ny=50\nw=700\nh=500\nLangID=0\n'
    printf '[Ghostscript]\nGSPath=/usr/bin/gs\nGSArgs=-q -sDEVICE#pdfwrite -sOutputFile#"%%OUTFILE%%" %%INFILES%%\n'
    if [ "$1" -gt 0 ]; then
        # Each foreign line is 100 bytes; 5 MB go to one long value below.
        awk -v n=$(( ($1 - 5) * 10000 )) 'BEGIN {
            print "[Foreign]"
            pad = sprintf("%0" 90 "d", 0)
            for (i = 0; i < n; ++i) printf "k%07d=%s\n", i, pad
        }'
    fi
    printf '[Options]\nLeaveOpen=1\nResetSourceList=0\nResetSecurity=0\nOpenFile=0\n'
    printf '[Destination]\nFolder=/tmp\nFile=merged.pdf\n'
    if [ "$1" -gt 0 ]; then
        printf 'Notes='
        head -c 5000000 /dev/zero | tr '\0' 'n'
        printf '\n'
    fi
}
settings 0 > "$work/small/PDFQuormer.ini"
settings "$megabytes" > "$work/large/PDFQuormer.ini"

run() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a "$build/bench/startup_bench" "$@"
    else
        "$build/bench/startup_bench" "$@"
    fi
}
for size in small large; do
    echo "settings file of $(wc -c < "$work/$size/PDFQuormer.ini") bytes"
    run "$work/$size" "$repetitions"
done
