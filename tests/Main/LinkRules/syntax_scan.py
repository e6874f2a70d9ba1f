#!/usr/bin/env python3
"""Builds the syntax tree of each unit once for the checks that read it:
clang-query over each unit of Client/UI, Client/Main and Platform/UI with
the nested-loop check's, the dialog finder's and the window roads check's
queries, and in Client/Main the session links check's too, keeping the
outputs in one file that session_links.py, bare_loops.py, dialog_classes.py
and window_roads.py judge with --scan (a tree costs seconds to build, a
query over it little).

usage: syntax_scan.py --build DIR --out FILE [--root DIR] [--clang-query PATH]
Exit status 1 when clang-query cannot run; the file is then not written.
"""

import argparse
import json
import os
import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
import ast_units  # noqa: E402
import bare_loops  # noqa: E402
import dialog_classes  # noqa: E402
import session_links  # noqa: E402
import window_roads  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", "..", ".."))
    parser.add_argument("--clang-query", default="clang-query")
    args = parser.parse_args()
    root = os.path.realpath(args.root)
    if os.path.exists(args.out):
        os.unlink(args.out)
    try:
        with open(os.path.join(args.build, "compile_commands.json"), encoding="utf-8") as f:
            db = json.load(f)
        loops = bare_loops.query(args.clang_query, db, root) + \
            dialog_classes.query(args.clang_query, db, root) + \
            window_roads.query(args.clang_query, db, root)
        both = loops + session_links.query(args.clang_query, db, root)
        main_units = ast_units.units(db, root, args.build, session_links.FOLDERS)
        others = ast_units.units(db, root, args.build,
                                 [f for f in bare_loops.FOLDERS if f not in session_links.FOLDERS])
        runs = [(both, u) for u in main_units] + [(loops, u) for u in others]
        outputs = ast_units.run_parallel(args.clang_query, args.build, runs)
    except (RuntimeError, OSError, ValueError) as error:
        print("syntax scan: could not read the units: %s" % error)
        return 1
    with open(args.out + ".part", "w", encoding="utf-8") as out:
        json.dump({"outputs": outputs}, out)
    os.replace(args.out + ".part", args.out)
    print("syntax scan: %d units read" % len(runs))
    return 0


if __name__ == "__main__":
    sys.exit(main())
