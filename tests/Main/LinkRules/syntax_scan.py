#!/usr/bin/env python3
"""Builds the syntax tree of each unit once for the checks that read it:
clang-query over each unit of Client/UI, Client/Main and Platform/UI with
the nested-loop check's, the dialog finder's and the window roads check's
queries, and in Client/Main the session links check's too, keeping the
outputs in one file that session_links.py, bare_loops.py, dialog_classes.py
and window_roads.py judge with --scan (a tree costs seconds to build, a
query over it little). Where the build ran the same queries as it compiled
a unit (plugin/SyntaxScanPlugin.cpp), their output beside the object is
taken instead, and the unit is not parsed again.

usage: syntax_scan.py --build DIR --out FILE [--root DIR] [--clang-query PATH]
       syntax_scan.py --build DIR --write-queries DIR [--root DIR] [--clang-query PATH]
--write-queries writes the two queries the build's plugin runs (loops.query
for the units of Client/UI and Platform/UI, main.query for Client/Main),
each file rewritten only when its text changed.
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


def queries(binary, db, root, pch=True):
    """The query of the units outside Client/Main and that of Client/Main."""
    loops = bare_loops.query(binary, db, root) + \
        dialog_classes.query(binary, db, root) + \
        window_roads.query(binary, db, root)
    return loops, loops + session_links.query(binary, db, root, pch)


def write_queries(folder, texts):
    os.makedirs(folder, exist_ok=True)
    for name, text in texts.items():
        path = os.path.join(folder, name)
        text = ast_units.one_walk_a_kind(text)
        try:
            with open(path, encoding="utf-8") as kept:
                if kept.read() == text:
                    continue
        except OSError:
            pass
        with open(path + ".part", "w", encoding="utf-8") as out:
            out.write(text)
        os.replace(path + ".part", path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--out")
    parser.add_argument("--write-queries")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", "..", ".."))
    parser.add_argument("--clang-query", default="clang-query")
    args = parser.parse_args()
    root = os.path.realpath(args.root)
    if not args.out and not args.write_queries:
        parser.error("--out or --write-queries")
    if args.out and os.path.exists(args.out):
        os.unlink(args.out)
    try:
        with open(os.path.join(args.build, "compile_commands.json"), encoding="utf-8") as f:
            db = json.load(f)
        if args.write_queries:
            # Before the build made the precompiled headers.
            loops, both = queries(args.clang_query, db, root, pch=False)
            write_queries(args.write_queries, {"loops.query": loops, "main.query": both})
            return 0
        loops, both = queries(args.clang_query, db, root)
        main_units = ast_units.units(db, root, args.build, session_links.FOLDERS)
        others = ast_units.units(db, root, args.build,
                                 [f for f in bare_loops.FOLDERS if f not in session_links.FOLDERS])
        runs = [(both, u) for u in main_units] + [(loops, u) for u in others]
        # Each unit's entry as units() picked it.
        entries = {ast_units.entry_path(e): e for e in reversed(ast_units.scanned_first(db))}
        outputs = [ast_units.found_in_build(entries[u], q) if u in entries else None for q, u in runs]
        parsed = [run for run, output in zip(runs, outputs) if output is None]
        read = iter(ast_units.run_parallel(args.clang_query, args.build, parsed))
        outputs = [output if output is not None else next(read) for output in outputs]
    except (RuntimeError, OSError, ValueError) as error:
        print("syntax scan: could not read the units: %s" % error)
        return 1
    with open(args.out + ".part", "w", encoding="utf-8") as out:
        json.dump({"outputs": outputs}, out)
    os.replace(args.out + ".part", args.out)
    print("syntax scan: %d units read, %d of them from what the build found, %d parsed" %
          (len(runs), len(runs) - len(parsed), len(parsed)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
