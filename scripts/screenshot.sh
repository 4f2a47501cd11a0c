#!/usr/bin/env bash
# Takes a screenshot of the main window under Xvfb: screenshot.sh OUTPUT.png [LangID]
# The program runs in a scratch folder with a prepared settings file, as a new user would see it.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${PDFQ_BUILD_DIR:-$ROOT/build}
OUT=$(realpath -m "${1:?usage: screenshot.sh OUTPUT.png [LangID]}")
LANGID=${2:-1}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp -r "$BUILD/languages" "$WORK/" 2>/dev/null || true
cat > "$WORK/PDFQuormer.ini" <<INI
[MainFrame]
x=0
y=0
w=540
h=460
LangID=$LANGID
[Destination]
Folder=$HOME/Documents
File=merged.pdf
INI
cd "$WORK"
xvfb-run -a -s "-screen 0 800x600x24" bash -c "
  '$BUILD/pdfquormer' & pid=\$!
  sleep 3
  # Only the main window: without a window manager it has no frame of its own.
  id=\$(xwininfo -root -tree | awk '/\"ZAD Uzodave\"|\"ZAD Uzodave\": / {print \$1; exit}')
  import -window \"\${id:-root}\" '$OUT'
  kill \$pid"
echo "wrote $OUT"
