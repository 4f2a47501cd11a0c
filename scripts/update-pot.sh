#!/usr/bin/env bash
# Regenerates the translation template po/pdfquormer.pot from the program's sources
# and merges it into every po/<lang>.po.
#   scripts/update-pot.sh            template and catalogs in po/
#   scripts/update-pot.sh OUT.pot    only the template, written to OUT.pot (used by the tests)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-$ROOT/po/pdfquormer.pot}
OUT=$(realpath -m "$OUT")
cd "$ROOT"

# Sorted, relative paths keep the template stable between machines.
mapfile -t SOURCES < <(find app cli controls core dialogs document frame merge process -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)

# File names without line numbers: moving code around does not churn every catalog.
xgettext --language=C++ --from-code=UTF-8 \
    --keyword=_ --keyword=wxGetTranslation --keyword=wxTRANSLATE --keyword=wxPLURAL:1,2 --keyword=wxGETTEXT_IN_CONTEXT:1c,2 \
    --add-comments=TRANSLATORS: --add-location=file --sort-by-file \
    --package-name="ZAD Uzodave" --msgid-bugs-address="https://codeberg.org/zad-uzodave/zad-uzodave/issues" \
    --copyright-holder="The ZAD Uzodave developers" \
    --output="$OUT" "${SOURCES[@]}"

# xgettext stamps the template with the time of the run; keep a fixed date so that
# regenerating without source changes leaves the file untouched.
sed -i -e 's/^"POT-Creation-Date: .*\\n"$/"POT-Creation-Date: 2026-01-01 00:00+0000\\n"/' \
       -e '1s/^# SOME DESCRIPTIVE TITLE\.$/# Messages of ZAD Uzodave./' "$OUT"

if [ $# -eq 0 ]; then
    shopt -s nullglob
    for po in "$ROOT"/po/*.po; do
        msgmerge --quiet --update --backup=none --add-location=file --sort-by-file "$po" "$OUT"
    done
fi
