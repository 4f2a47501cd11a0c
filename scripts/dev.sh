#!/usr/bin/env bash
# Sets up a Debian 12 machine for ZAD Uzodave (packages only when missing), builds it,
# and then either launches the program or runs the whole test suite.
#   bash scripts/dev.sh run     build and start the program
#   bash scripts/dev.sh test    build and run every test (starts its own Xvfb); in CI
#                               (CI=true) or with PDFQ_PACKAGE_CHECK=1 also the package check
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${PDFQ_BUILD_DIR:-$ROOT/build}

# What building and running the program needs: compiler and CMake, wxWidgets, GTK's
# headers (the accessibility objects are reached through them), libqpdf, gettext (msgfmt
# compiles the catalogs) and Ghostscript, which does the merging.
RUN_PACKAGES=(build-essential cmake pkg-config libwxgtk3.2-dev libgtk-3-dev libqpdf-dev gettext ghostscript)
# The tests add GoogleTest, the independent checkers of their results (qpdf, poppler-utils),
# a display of their own (Xvfb with xauth, x11-utils for xwininfo), ImageMagick for the
# screenshots, a font whose metrics do not depend on the machine, and what a screen reader
# reads the program through: a session bus (dbus-daemon), the accessibility bus and its
# registry (at-spi2-core), libatspi to read it with, and a window manager (openbox) that
# gives windows the keyboard focus as a desktop does.
# CI also builds the Debian package, checks it with lintian and installs it
# (scripts/package-check.sh; dpkg-shlibdeps comes with build-essential's dpkg-dev).
TEST_PACKAGES=("${RUN_PACKAGES[@]}" libgtest-dev qpdf poppler-utils xvfb xauth x11-utils imagemagick
               fonts-dejavu-core dbus-daemon at-spi2-core libatspi2.0-dev openbox lintian desktop-file-utils man-db)

install_missing() {
    local missing=()
    for p in "$@"; do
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

# build ON|OFF TARGET...: configures with or without the test programs, then builds the targets.
build() {
    local tests=$1
    shift
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPDFQ_BUILD_TESTS="$tests" >/dev/null
    cmake --build "$BUILD" -j"$(nproc)" --target "$@"
}

case "${1:-run}" in
run)
    install_missing "${RUN_PACKAGES[@]}"
    build OFF pdfquormer translations
    # The program keeps its settings and finds its catalogs in the working directory.
    cd "$BUILD"
    exec ./pdfquormer
    ;;
test)
    install_missing "${TEST_PACKAGES[@]}"
    build ON all
    # Tests must never reach a user's desktop or viewer, and need a display of their own;
    # nor the user's session bus, where a finished merge would be told to the desktop.
    unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    # -noreset: a test starting just as the last one disconnects would find the server resetting.
    xvfb-run -a -s "-noreset -screen 0 1280x1024x24" \
        ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" --timeout 300
    # Installing a package changes the whole machine: only in CI, or when asked for.
    if [ "${CI:-}" = true ] || [ "${PDFQ_PACKAGE_CHECK:-}" = 1 ]; then
        bash "$ROOT/scripts/package-check.sh" "$BUILD"
    fi
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
