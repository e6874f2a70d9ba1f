#!/bin/sh
# Lists every quoted include that climbs out of its library by a relative
# path; fails when there is one. Arguments: the libraries' folders (a file
# belongs to the deepest one that holds it).
# usage: relative_includes.sh <library folder>...
roots=""
for lib in "$@"; do
    roots="$roots $(realpath "$lib")"
done
found=$(
    for lib in $roots; do
        grep -rlE --include='*.h' --include='*.cpp' \
            '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*\.\./' "$lib"
    done | sort -u | while read -r file; do
        owner=""
        for lib in $roots; do
            case "$file" in
            "$lib"/*) [ ${#lib} -gt ${#owner} ] && owner=$lib ;;
            esac
        done
        sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\.\.\/[^"]*\)".*/\1/p' "$file" |
            while read -r include; do
                target=$(realpath -m "$(dirname "$file")/$include")
                case "$target" in
                "$owner"/*) ;;
                *) echo "$file: #include \"$include\" leaves $owner" ;;
                esac
            done
    done
)
[ -z "$found" ] && exit 0
echo "$found"
exit 1
