#!/usr/bin/env bash
# Sets up a Debian 12 machine for ZAD Uzodave (packages only when missing), builds it,
# and then either launches the program or runs the whole test suite.
#   bash scripts/dev.sh run     build and start the program
#   bash scripts/dev.sh test    build and run every test (starts its own Xvfb)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${PDFQ_BUILD_DIR:-$ROOT/build}

PACKAGES=(build-essential cmake libwxgtk3.2-dev libgtest-dev gettext ghostscript qpdf libqpdf-dev pkg-config
          poppler-utils xvfb xauth x11-utils imagemagick librsvg2-bin fonts-dejavu-core)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo=sudo
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

build() {
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$BUILD" -j"$(nproc)"
}

case "${1:-run}" in
run)
    install_missing
    build
    # The program keeps its settings and finds its catalogs in the working directory.
    cd "$BUILD"
    exec ./pdfquormer
    ;;
test)
    install_missing
    build
    # Tests must never reach a user's desktop or viewer, and need a display of their own.
    unset DISPLAY WAYLAND_DISPLAY
    # -noreset: a test starting just as the last one disconnects would find the server resetting.
    exec xvfb-run -a -s "-noreset -screen 0 1280x1024x24" \
        ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" --timeout 300
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
