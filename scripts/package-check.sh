#!/usr/bin/env bash
# Builds the Debian package in a build folder, checks it with lintian, installs it with
# apt-get, tries the installed window as a user of the desktop would and the installed
# command line on two small files, and removes it.
# Needs root (or sudo) and a build folder configured with the tests:
#   package-check.sh [BUILD]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(realpath "${1:-${PDFQ_BUILD_DIR:-$ROOT/build}}")

cmake --build "$BUILD" -j"$(nproc)" --target pdfquormer pdfquormer-merge translations packaging_files gui_bus_tests
rm -f "$BUILD"/pdfquormer_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
DEB=$(ls "$BUILD"/pdfquormer_*.deb)
echo "Built $DEB"
lintian --fail-on error "$DEB"

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$DEB" >/dev/null
trap '$SUDO apt-get remove -y -qq pdfquormer >/dev/null' EXIT
dpkg -s pdfquormer | grep -E '^(Version|Depends):'
man -w pdfquormer >/dev/null
man -w pdfquormer-merge >/dev/null
desktop-file-validate /usr/share/applications/pdfquormer.desktop

# The installed window, in German, reads its catalog and finds its icon in the theme.
unset DISPLAY WAYLAND_DISPLAY
PDFQ_INSTALLED_PROGRAM=/usr/bin/pdfquormer xvfb-run -a -s "-noreset -screen 0 1280x1024x24" \
    "$BUILD/tests/gui_bus_tests" --gtest_filter='InstalledProgram.*' --gtest_brief=1

# The installed command line needs no window library and no display: it merges two files
# it is given here with each method.
if ldd /usr/bin/pdfquormer-merge | grep -E 'libgtk|libgdk|libX11|libwx_gtk'; then
    echo "pdfquormer-merge links a window library" >&2
    exit 1
fi
WORK=$(mktemp -d)
trap '$SUDO apt-get remove -y -qq pdfquormer >/dev/null; rm -rf "$WORK"' EXIT
gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -sOutputFile="$WORK/two.pdf" -c showpage showpage
gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -sOutputFile="$WORK/one.pdf" -c showpage
for method in copy ghostscript; do
    (cd "$WORK" && /usr/bin/pdfquormer-merge --method $method -o merged.pdf two.pdf one.pdf)
    pages=$(qpdf --show-npages "$WORK/merged.pdf")
    if [ "$pages" != 3 ]; then
        echo "pdfquormer-merge --method $method gave $pages pages, not 3" >&2
        exit 1
    fi
done
echo "The package installs, runs and is removed."
