#!/usr/bin/env bash
# Collects the marked texts from the sources, checks that the catalogue has a text for every one
# of them, and compiles it. Fails naming each text without one. The English catalogue (po/en.po)
# needs every text; another language needs the texts written in English in the code (those whose
# English entry is their key), since its own texts as written are German. A catalogue without an
# English one beside it (vrx-cli's, whose texts are English) needs every text.
# usage: check-catalogue.sh SOURCE_ROOT PO_FILE MO_FILE WORK_DIR SOURCE...
set -euo pipefail
root=$1 po=$2 mo=$3 work=$4
shift 4
mkdir -p "$work" "$(dirname "$mo")"
cd "$root"
xgettext --language=C++ --from-code=UTF-8 --keyword --keyword=Tr --keyword=TrC:1c,2 --keyword=TrNoop \
  --keyword=CoreTr --keyword=CoreTrF --keyword=CliTr --keyword=CliTrF --add-comments=TRANSLATORS: --sort-by-file --package-name=vrx -o "$work/vrx.pot" "$@"
msgmerge --quiet --no-fuzzy-matching --no-wrap "$po" "$work/vrx.pot" -o "$work/merged.po"
if [ "$(basename "$po")" = en.po ] || [ ! -f "$(dirname "$po")/en.po" ]; then
  missing=$(msgattrib --untranslated --no-obsolete --no-wrap "$work/merged.po" | grep -v '^#' | sed '1,/^$/d' || true)
  fuzzy=$(msgattrib --only-fuzzy --no-obsolete --no-wrap "$work/merged.po" | grep -v '^#' | sed '1,/^$/d' || true)
else
  msgmerge --quiet --no-fuzzy-matching --no-wrap "$(dirname "$po")/en.po" "$work/vrx.pot" -o "$work/english.po"
  missing=$(awk -f "$(dirname "$0")/english-keys.awk" "$work/english.po" "$work/merged.po")
  fuzzy=""
fi
if [ -n "$missing$fuzzy" ]; then
  echo "$po: these texts have no entry (missing, empty or fuzzy):" >&2
  printf '%s\n%s\n' "$missing" "$fuzzy" | grep -E '^msg(ctxt|id)' >&2
  echo "Add them to $po (msgmerge --update $po $work/vrx.pot lists them there)." >&2
  exit 1
fi
unused=$(msgattrib --only-obsolete --no-wrap "$work/merged.po" | grep '^#~ msgid' || true)
[ -z "$unused" ] || printf '%s: entries no longer used in the code:\n%s\n' "$po" "$unused" >&2
# --check compares every format string's placeholders with its translation.
msgfmt --check --output-file="$mo" "$work/merged.po"
