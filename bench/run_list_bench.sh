#!/bin/sh
# Times adding many files to the source list, named on the command line and dropped
# on the list, until the main window has painted them; prints best, median and worst.
#
#   bench/run_list_bench.sh [build folder] [files] [repetitions]
#
# The build folder must have been configured from this source tree; the bench
# program is built there. Without a display it runs under xvfb-run.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
files=${2:-5000}
repetitions=${3:-5}

cmake --build "$build" --target list_bench -j2 >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/list-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The frame reads and writes its settings file in the working directory.
cd "$work"
run="$build/bench/list_bench"
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-noreset -screen 0 1280x1024x24" "$run" "$files" "$repetitions"
else
    "$run" "$files" "$repetitions"
fi
