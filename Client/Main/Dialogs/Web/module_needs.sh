#!/bin/sh
# Usage: module_needs.sh OUT EXPORTS ARCHIVE...
# Writes to OUT one "--undefined=" linker option per symbol the archives use
# but do not define, so the program that loads them as a module links each
# one, and to EXPORTS the dynamic list the program offers the module: those
# symbols and the ones both may define (inline functions' statics, type
# information, templates), which must resolve to the program's one copy.
# Exporting only these keeps the program's symbol table small: the loader
# reads less of it at every start.
set -e
out=$1
exports=$2
shift 2
symbols() { nm -g "$@" --format=just-symbols | grep -v -e ':$' -e '^$' | sort -u; }
symbols --defined-only "$@" >"$out.defined"
symbols --undefined-only "$@" | comm -23 - "$out.defined" >"$out.needs"
nm -g --defined-only "$@" | awk 'NF == 3 && ($2 == "W" || $2 == "V" || $2 == "u") { print $3 }' |
  sort -u >"$out.shared"
sed 's/^/--undefined=/' "$out.needs" >"$out.tmp"
{
  echo "{"
  sort -u "$out.needs" "$out.shared" | sed 's/$/;/'
  echo "};"
} >"$exports.tmp"
rm -f "$out.defined" "$out.needs" "$out.shared"
mv "$out.tmp" "$out"
mv "$exports.tmp" "$exports"
