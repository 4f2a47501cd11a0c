#!/usr/bin/env bash
# Screenshots for the README, taken under Xvfb in a scratch folder with a prepared settings
# file, as a new user would see the program:
#   screenshot.sh OUTPUT.png [LangID]     main window at its stored default size
#   screenshot.sh --minimum OUTPUT.png [LangID]
#                                         main window at its minimum size
#   screenshot.sh --about OUTPUT.png [LangID]
#                                         About dialog
# GTK_THEME passes through, e.g. GTK_THEME=Adwaita:dark for the dark theme.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${PDFQ_BUILD_DIR:-$ROOT/build}
MODE=main
WIDTH=540
HEIGHT=460
case "${1:-}" in
--minimum) WIDTH=1; HEIGHT=1; shift ;;  # the window never gets smaller than its minimum
--about) MODE=about; shift ;;
esac
OUT=$(realpath -m "${1:?usage: screenshot.sh [--minimum|--about] OUTPUT.png [LangID]}")
LANGID=${2:-1}
# The tool is built with the test programs (bash scripts/dev.sh test installs what they need).
cmake -S "$ROOT" -B "$BUILD" -DPDFQ_BUILD_TESTS=ON >/dev/null
cmake --build "$BUILD" --target screenshot_tool translations >/dev/null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp -r "$BUILD/languages" "$WORK/" 2>/dev/null || true
cat > "$WORK/PDFQuormer.ini" <<INI
[MainFrame]
x=0
y=0
w=$WIDTH
h=$HEIGHT
LangID=$LANGID
[Destination]
Folder=/home/user/Documents
File=merged.pdf
INI
cd "$WORK"
# Without a window manager the windows have no title bars: the pictures show their content.
xvfb-run -a -s "-screen 0 800x600x24" "$BUILD/tests/screenshot_tool" "$MODE" "$OUT"
[ -s "$OUT" ] || { echo "no screenshot taken" >&2; exit 1; }
echo "wrote $OUT"
