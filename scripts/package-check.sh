#!/usr/bin/env bash
# Builds the Debian package in a build folder, checks it with lintian, installs it with
# apt-get, tries the installed program as a user of the desktop would, and removes it.
# Needs root (or sudo) and a build folder configured with the tests:
#   package-check.sh [BUILD]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(realpath "${1:-${PDFQ_BUILD_DIR:-$ROOT/build}}")

cmake --build "$BUILD" -j"$(nproc)" --target pdfquormer translations packaging_files gui_bus_tests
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
desktop-file-validate /usr/share/applications/pdfquormer.desktop

# The installed window, in German, reads its catalog and finds its icon in the theme.
unset DISPLAY WAYLAND_DISPLAY
PDFQ_INSTALLED_PROGRAM=/usr/bin/pdfquormer xvfb-run -a -s "-noreset -screen 0 1280x1024x24" \
    "$BUILD/tests/gui_bus_tests" --gtest_filter='InstalledProgram.*' --gtest_brief=1
echo "The package installs, runs and is removed."
