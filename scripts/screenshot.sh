#!/usr/bin/env bash
# Screenshots for the README, taken under Xvfb in a scratch folder with a prepared settings
# file, as a new user would see the program:
#   screenshot.sh OUTPUT.png [LangID]     main window as it opens the first time
#   screenshot.sh --minimum OUTPUT.png [LangID]
#                                         main window at its minimum size
#   screenshot.sh --about OUTPUT.png [LangID]
#                                         About dialog (--preferences, --security: those dialogs)
# The main window lists a few sample documents. GTK_THEME and GDK_DPI_SCALE pass through,
# e.g. GTK_THEME=Adwaita:dark for the dark theme, GDK_DPI_SCALE=1.5 for Large Text.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${PDFQ_BUILD_DIR:-$ROOT/build}
MODE=main
# No stored size: the window opens at the size it takes the first time.
GEOMETRY=
case "${1:-}" in
--minimum) GEOMETRY=$'w=1\nh=1'; shift ;;  # the window never gets smaller than its minimum
--about | --preferences | --security) MODE=${1#--}; shift ;;
esac
OUT=$(realpath -m "${1:?usage: screenshot.sh [--minimum|--about|--preferences|--security] OUTPUT.png [LangID]}")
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
$GEOMETRY
LangID=$LANGID
[Destination]
Folder=/home/user/Documents
File=merged.pdf
INI
cd "$WORK"
# Documents of ordinary names and a few pages each, in a folder of their own.
mkdir -p Documents
SAMPLES=()
for name in "Annual report 2024.pdf:3" "Meeting minutes 2024-11-05.pdf:1" "Appendix A - Figures.pdf:4"; do
    file="$WORK/Documents/${name%:*}"
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile="$file" \
       -c "1 1 ${name##*:} { pop showpage } for" >/dev/null
    SAMPLES+=("$file")
done
# Without a window manager the windows have no title bars: the pictures show their content.
xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/tests/screenshot_tool" "$MODE" "$OUT" "${SAMPLES[@]}"
[ -s "$OUT" ] || { echo "no screenshot taken" >&2; exit 1; }
echo "wrote $OUT"
