#!/bin/sh
# Runs one link-rule probe: the compiler over IncludeProbe.cpp with one
# library's usage requirements. A header the library may see must compile;
# one it may not see must fail because the compiler cannot find that very
# header (or the header, reached by a relative path, refuses the library
# with an #error of its own), and for no other reason: a probe that stops on another missing
# header or on an error of its own proves nothing, so it fails with the
# compiler's message.
# usage: include_probe.sh compiles|not-found <header> <compiler> <argument>...
expect=$1
header=$2
shift 2
output=$("$@" 2>&1)
status=$?
case "$expect" in
compiles)
    [ "$status" -eq 0 ] && exit 0
    echo "$output"
    echo "include probe: <$header> should compile here and did not"
    exit 1
    ;;
not-found)
    if [ "$status" -eq 0 ]; then
        echo "include probe: <$header> compiled, and this library may not see it"
        exit 1
    fi
    # clang: "IncludeProbe.cpp:3:10: fatal error: 'H' file not found";
    # gcc: "<command-line>: fatal error: H: No such file or directory" (the
    # header's name comes from a definition on the command line).
    errors=$(printf '%s\n' "$output" | grep -E '(fatal )?error:')
    missing=$(printf '%s\n' "$errors" | grep -E '^([^ ]*/IncludeProbe\.cpp:[0-9:]*|<command-line>:) ' |
        grep -F -e "error: '$header' file not found" -e "error: $header: No such file or directory")
    # A header reached by a relative path refuses a library that may not
    # see it with an #error of its own.
    refused=$(printf '%s\n' "$errors" | grep -F -e "/$header:" | grep -F '#error')
    [ -z "$refused" ] && printf '%s\n' "$output" | grep -q '^#error' &&
        refused=$(printf '%s\n' "$errors" | grep -F -e "/$header:")
    if [ -n "$missing$refused" ] && [ "$(printf '%s\n' "$errors" | wc -l)" -eq 1 ]; then
        exit 0
    fi
    echo "$output"
    echo "include probe: failed for another reason than <$header> not being found"
    exit 1
    ;;
*)
    echo "usage: include_probe.sh compiles|not-found <header> <compiler> <argument>..." >&2
    exit 2
    ;;
esac
