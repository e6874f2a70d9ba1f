#!/bin/sh
# The windows' links structs (a struct of the program above the core that
# holds std::function members): how many members they hold, and every
# member filled with a lambda that only forwards to the session (one
# statement on the session; the facade's slots and the seams that open a
# window over the session are not links), which a window should call itself,
# and every member a links maker fills over a getter the program feeds from
# the session (XLinksOf([&session] { return session.Part(); })): such a
# lambda reaches only the session's part, though neither it nor the maker
# names the session.
# With --fallbacks it lists instead every read of "the link if set, else the
# session" (links.X ? links.X() : session...), a test seam in front of the
# session: the window should read the session only. With --reads it also
# finds the members filled with a lambda of several statements whose only
# capture is the session and which uses it (no nested block): all such a
# lambda can reach is the session.
# usage: session_forwards.sh [--fallbacks | --reads] [source root, default: the checkout]
if [ "$1" = --fallbacks ]; then
    shift
    root=${1:-$(dirname "$0")/../../..}
    fallbacks=$(find "$root/Client/Main" -name '*.cpp' | sort | xargs grep -HnP \
        '\b(\w+(?:\.\w+)+)\s*\?\s*\1\(\)\s*:\s*(session|FSession|Session\(\))\b')
    if [ -n "$fallbacks" ]; then
        echo "$fallbacks"
        echo "links read before the session: $(echo "$fallbacks" | grep -c .)"
        exit 1
    fi
    echo "links read before the session: 0"
    exit 0
fi
# One statement on the session, whatever the capture.
body='\{\s*(return\s+)?[^;{}]*\b(session|FSession|Session\(\))\b[^;{}]*;\s*\};'
capture='\[[^\]]*\]'
reads=
if [ "$1" = --reads ]; then
    shift
    reads=1
    body='\{[^{}]*\b(session|FSession|Session\(\))\b[^{}]*\};'
    capture='\[&(session|FSession)\]'
fi
root=${1:-$(dirname "$0")/../../..}
main="$root/Client/Main"
# The forwarding members kept on purpose: "<file below Client/Main> <member>",
# each with its reason.
allowed() {
    cat <<'END'
# The web sign-on asks the organisation's sign-on service for a ticket, a call
# that leaves the program and runs on a worker thread: tests answer it there
# without a network and record what was asked.
Facade/WebAppOpener.cpp AuthAppUrl
END
}
# The members of the links makers the program feeds from the session: the
# lambdas a maker assigns that capture its getter (its first parameter).
maker_members() {
    sources=$(find "$main" -name '*.cpp' | sort)
    makers=$(echo "$sources" | xargs grep -hPzo \
        '\b\w+LinksOf\(\s*\[[^\]]*\]\s*(\(\))?\s*\{\s*return\s+(session|FSession|Session\(\))\s*\.\s*\w+\(\)\s*;\s*\}' |
        tr '\0' '\n' | grep -oP '^\w+LinksOf' | sort -u)
    for maker in $makers; do
        echo "$sources" | xargs grep -lP "^\w+ $maker\(" | xargs awk -v maker="$maker" '
            $0 ~ "^[A-Za-z_][A-Za-z0-9_]* " maker "\\(" {
                inside = match($0, /\(\)> *[A-Za-z_][A-Za-z0-9_]*/)
                getter = substr($0, RSTART, RLENGTH); sub(/^\(\)> */, "", getter); next
            }
            inside && /^}/ { inside = 0 }
            inside && match($0, /\.[A-Za-z_][A-Za-z0-9_]* = \[[^]]*\]/) {
                found = substr($0, RSTART, RLENGTH)
                cap = found; sub(/^[^[]*\[/, "", cap); sub(/\]$/, "", cap)
                if (cap ~ "^[=&]$" || cap ~ "(^|[ ,&=])" getter "( |,|$)") {
                    line = $0; sub(/^ */, "", line)
                    print FILENAME ": " line " (" maker ", fed from the session)"
                }
            }'
    done
}
find "$main" -name '*.h' | sort | xargs awk '
    /^struct T[A-Za-z0-9_]*/ { name = $2; n = 0; inside = 1; next }
    inside && /^};/ { if (n) { structs++; members += n; print FILENAME ": " name " " n }
                      inside = 0; next }
    inside && /std::function</ { n++ }
    END { print "links structs: " structs + 0 ", std::function members: " members + 0 }'
forwards=$(find "$main" -name '*.cpp' | sort | xargs grep -HPzo \
    "(?s)\\n[^\\n;{}]*\\b\\w+(\\.\\w+)+\\s*=\\s*$capture\\s*(\\([^)]*\\))?\\s*(->\\s*[\\w:<>]+\\s*)?$body" |
    tr '\0' '\n' | grep -v '^$' | tr -s ' ' | paste -sd' ' | sed 's/\(};\) /\1\n/g' |
    grep -v -e '[Ss]lots\.' -e '{ *\(Open\|Show\)[A-Za-z]*(session')
if [ -z "$reads" ]; then
    forwards=$(printf '%s\n%s' "$forwards" "$(maker_members)" | grep -v '^$')
fi
forwards=$(allowed | grep -v -e '^#' -e '^$' | {
    kept="$forwards"
    while read -r file member; do
        kept=$(echo "$kept" | grep -v "/Client/Main/$file: .*\.$member =")
    done
    echo "$kept"
})
if [ -n "$forwards" ]; then
    echo "$forwards"
    echo "members that forward to the session: $(echo "$forwards" | grep -c .)"
    exit 1
fi
echo "members that forward to the session: 0"
