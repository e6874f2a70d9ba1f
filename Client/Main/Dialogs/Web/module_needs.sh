#!/bin/sh
# Usage: module_needs.sh OUT ARCHIVE...
# Writes to OUT one "--undefined=" linker option per symbol the archives use
# but do not define, so the program that loads them as a module links (and,
# exporting its symbols, offers) each one.
set -e
out=$1
shift
symbols() { nm -g "$@" --format=just-symbols | grep -v -e ':$' -e '^$' | sort -u; }
symbols --defined-only "$@" >"$out.defined"
symbols --undefined-only "$@" | comm -23 - "$out.defined" | sed 's/^/--undefined=/' >"$out.tmp"
rm -f "$out.defined"
mv "$out.tmp" "$out"
