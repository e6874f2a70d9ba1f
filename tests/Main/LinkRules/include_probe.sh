#!/bin/sh
# Runs one link-rule probe: the compiler over IncludeProbe.cpp (the last
# argument) with one library's usage requirements. A header the library may
# see must compile. One it may not see must fail with one error only: the
# compiler cannot find that very header, on the probe's include line. Any
# other failure proves nothing (another header missing, an error of the
# header's own, an #error of a header found where it should not be), so the
# probe fails with the compiler's message.
# usage: include_probe.sh compiles|not-found <header> <compiler> <argument>...
expect=$1
header=$2
shift 2
for probe; do :; done
output=$("$@" 2>&1)
status=$?

fail() {
    echo "$output"
    echo "include probe: $1"
    exit 1
}

case "$expect" in
compiles)
    [ "$status" -eq 0 ] && exit 0
    fail "<$header> should compile here and did not"
    ;;
not-found) ;;
*)
    echo "usage: include_probe.sh compiles|not-found <header> <compiler> <argument>..." >&2
    exit 2
    ;;
esac
[ "$status" -ne 0 ] || fail "<$header> compiled, and this library may not see it"
line=$(grep -n '^#include VT_PROBE_NAME(VT_PROBE_HEADER)' "$probe" | cut -d: -f1)
[ -n "$line" ] || fail "no probe's include line in $probe"
# Every diagnostic line of an error: "<file>:<line>:<column>: error: ..."
# (fatal or not), or "<command-line>: fatal error: ..." where gcc has no
# line.
errors=$(printf '%s\n' "$output" | grep -E '^[^ ]+: (fatal )?error: ')
[ "$(printf '%s\n' "$errors" | wc -l)" -eq 1 ] || fail "more than one error, or none"
# The one error's place: "<file>:<line>:<column>", and what it says.
place=${errors%%: *}
said=${errors#"$place: "}
column=${place##*:}
file_line=${place%:*}
case "$column" in '' | *[!0-9]*) fail "the error has no line of a file" ;; esac

# clang: "'H' file not found"; gcc: "H: No such file or directory".
[ "$file_line" = "$probe:$line" ] &&
    { [ "$said" = "fatal error: '$header' file not found" ] ||
        [ "$said" = "fatal error: $header: No such file or directory" ]; } && exit 0
fail "failed for another reason than <$header> not being found on the probe's line"
