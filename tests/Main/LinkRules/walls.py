#!/usr/bin/env python3
"""The walls between the program's libraries, judged on what the compiler
opened: every object of every library of ours, with the headers the build
recorded it opening (ninja's dependency log, `ninja -t deps`), and the
include folders it was compiled with (compile_commands.json). A header or an
include folder belongs to the library whose folder holds it (the deepest);
one of a library the object's library may not open is a failure, however the
include was spelled (by name, relative, in angle brackets, through a macro,
behind __has_include) and whatever the library links.

The table (walls.txt) has one row a library: "<library> <folder>: <the
libraries it may open besides itself>". An object belongs to the library its
target is named after, else to the one whose folder its target was made in
(the program, the web module); objects of other targets (tests, tools) are
not judged, nor are headers outside every library's folder (the system's,
Qt's, the build's own).

usage: walls.py --build DIR --table FILE [--root DIR] [--ninja PATH]
                [--fixture TARGET=LIBRARY --expect PATH...]
  --build:   the ninja build folder (built: the log holds an object's
             headers only once it is compiled);
  --root:    the source tree (default: this checkout);
  --fixture: judge only the objects of TARGET, as if LIBRARY's; the exit
             status is then 1 only when every --expect (a header or an
             include folder, under the root) is found, else 0, so that a
             fixture the check misses fails its WILL_FAIL test.
Without --fixture: 1 when a wall is crossed or the check cannot run.
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys

OBJECT_DIR = re.compile(r"^(?:(.*)/)?CMakeFiles/([^/]+)\.dir/")
INCLUDE_FLAGS = ("-I", "-isystem", "-iquote", "-idirafter")


def read_table(path):
    """{library: (folder, {libraries it may open, itself too})}"""
    table = {}
    with open(path, encoding="utf-8") as rows:
        for number, row in enumerate(rows, 1):
            row = row.split("#", 1)[0].strip()
            if not row:
                continue
            match = re.fullmatch(r"([a-z_]+)\s+(\S+)\s*:\s*([a-z_ ]*)", row)
            if not match:
                sys.exit(f"{path}:{number}: not \"<library> <folder>: <library>...\"")
            name, folder, others = match.group(1), match.group(2), set(match.group(3).split())
            table[name] = (folder.rstrip("/"), others | {name})
    for name, (_, others) in table.items():
        for other in sorted(others - table.keys()):
            sys.exit(f"{path}: {name} may open {other}, which has no row")
    return table


class Walls:
    def __init__(self, root, build, table):
        self.root = root
        self.build = build
        self.table = table
        # Deepest folder first, so that a library inside another's folder
        # owns its own files.
        self.folders = sorted(((os.path.join(root, folder), name) for name, (folder, _) in table.items()),
                              key=lambda entry: -len(entry[0]))
        self.owners = {}

    def owner(self, path):
        """The library whose folder holds path (absolute), or None."""
        if path not in self.owners:
            owner = None
            if not (path + os.sep).startswith(self.build + os.sep):
                for folder, name in self.folders:
                    if (path + os.sep).startswith(folder + os.sep):
                        owner = name
                        break
            self.owners[path] = owner
        return self.owners[path]

    def library_of(self, output):
        """(target, library) of an object path under the build, or None."""
        match = OBJECT_DIR.match(output)
        if not match:
            return None
        made_in, target = match.group(1) or "", match.group(2)
        if target in self.table:
            return target, target
        library = self.owner(os.path.normpath(os.path.join(self.root, made_in)))
        return (target, library) if library else None

    def absolute(self, path):
        return os.path.normpath(os.path.join(self.build, path))

    def crossed(self, library, path):
        """The owner of path when library may not open it, else None."""
        owner = self.owner(path)
        return owner if owner and owner not in self.table[library][1] else None

    def rule(self, library):
        allowed = sorted(self.table[library][1] - {library})
        return f"{library} may open only " + (", ".join(allowed) + " and itself" if allowed else "itself")


def include_folders(arguments):
    """The include folders of a compile command's arguments."""
    folders = []
    for index, argument in enumerate(arguments):
        for flag in INCLUDE_FLAGS:
            if argument == flag and index + 1 < len(arguments):
                folders.append(arguments[index + 1])
            elif argument.startswith(flag) and len(argument) > len(flag) and flag == "-I":
                folders.append(argument[len(flag):])
    return folders


def compile_commands(build, wanted):
    """(object under the build, arguments) of each compile command (each
    object and precompiled header) whose object wanted(object) takes."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as commands:
        for entry in json.load(commands):
            output = entry.get("output")
            if output is None:
                match = re.search(r"\s-o\s+(\S+)", entry.get("command", ""))
                output = match.group(1) if match else ""
            if output and not os.path.isabs(output) and wanted(output):
                yield output, entry.get("arguments") or shlex.split(entry["command"])


def recorded_deps(ninja, build, outputs):
    """{object: [header opened]} from ninja's log, for the objects named."""
    listing = subprocess.run([ninja, "-C", build, "-t", "deps", *outputs], capture_output=True, text=True)
    if listing.returncode != 0:
        sys.exit(f"walls: {ninja} -t deps failed: {listing.stderr.strip()}")
    deps = {}
    headers = None
    for line in listing.stdout.splitlines():
        if line.startswith(" "):
            headers.append(line.strip())
        elif line:
            # "<object>: #deps <count>, deps mtime <time> (VALID)", or
            # "<object>: deps not found" when it was never compiled.
            output, _, record = line.partition(": ")
            headers = deps.setdefault(output, []) if record.startswith("#deps") else None
    return deps


def judge(walls, ninja, pose=None):
    """Findings (object, what: a header or an include folder, its path, its
    owner, the object's library), and the libraries judged with how many of
    their objects have headers recorded. With pose (target, library): only
    that target's objects, as library's."""
    def posed(output):
        match = OBJECT_DIR.match(output)
        return match and match.group(2) == pose[0]

    wanted = posed if pose else walls.library_of
    findings = []
    judged = {}
    objects = {}
    folders_seen = set()
    for output, arguments in compile_commands(walls.build, wanted):
        library = pose[1] if pose else walls.library_of(output)[1]
        objects[output] = library
        judged.setdefault(library, 0)
        for folder in include_folders(arguments):
            path = walls.absolute(folder)
            owner = walls.crossed(library, path)
            # Once a library: its objects share their include folders.
            if owner and (library, path) not in folders_seen:
                folders_seen.add((library, path))
                findings.append((output, "the include folder", os.path.relpath(path, walls.root), owner, library))
    for output, headers in recorded_deps(ninja, walls.build, sorted(objects)).items():
        library = objects[output]
        judged[library] += 1
        for header in headers:
            path = walls.absolute(header)
            owner = walls.crossed(library, path)
            if owner:
                findings.append((output, "the header", os.path.relpath(path, walls.root), owner, library))
    return findings, judged


def run(args):
    root = os.path.realpath(args.root)
    build = os.path.realpath(args.build)
    walls = Walls(root, build, read_table(args.table))
    pose = None
    if args.fixture:
        target, _, library = args.fixture.partition("=")
        if library not in walls.table:
            sys.exit(f"walls: the fixture poses as {library}, which has no row")
        pose = (target, library)
    findings, judged = judge(walls, args.ninja, pose)
    for output, what, path, owner, library in findings:
        print(f"{output}: {what} {path} is {owner}'s: {walls.rule(library)}")

    if pose:
        found = {path for _, _, path, _, _ in findings}
        if not judged.get(pose[1]) or not args.expect:
            print(f"walls: no object of {pose[0]} has headers recorded, or nothing is expected")
            return 0
        missed = [path for path in args.expect if path not in found]
        for path in missed:
            print(f"walls: {pose[0]} opens {path}, and the check did not find it")
        return 0 if missed else 1

    # Every library that compiles something must have been judged on its
    # recorded headers: a log without them proves nothing.
    unbuilt = sorted(name for name, count in judged.items() if count == 0)
    for name in unbuilt:
        print(f"walls: no object of {name} has headers recorded in {build}: build it first")
    print(f"walls: {sum(judged.values())} objects of {len(judged)} libraries judged, "
          f"{len(findings)} walls crossed")
    return 1 if findings or unbuilt or not judged else 0


def main():
    parser = argparse.ArgumentParser(description="The walls between the program's libraries")
    parser.add_argument("--build", required=True)
    parser.add_argument("--table", required=True)
    parser.add_argument("--ninja", default="ninja")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../.."))
    parser.add_argument("--fixture")
    parser.add_argument("--expect", action="append", default=[])
    args = parser.parse_args()
    try:
        return run(args)
    except (Exception, SystemExit) as error:
        if not args.fixture:
            raise
        # A fixture's WILL_FAIL test must not pass on a check that broke.
        print(f"walls: the check broke: {error!r}")
        return 0


if __name__ == "__main__":
    sys.exit(main())
