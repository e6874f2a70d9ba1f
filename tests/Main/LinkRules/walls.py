#!/usr/bin/env python3
"""The walls between the program's libraries, judged on what the compiler
opened, by the file each path is (its real path, through any symbolic link,
and its identity, device and inode, so that a hard link is the file it is):

- every object of every library of ours, on the headers the build recorded
  it opening (ninja's dependency log, `ninja -t deps`) and the include
  folders it was compiled with (compile_commands.json);
- every file of ours, on what it includes itself and what that includes in
  turn, as the compiler resolves it with the flags of an object that opened
  it (walls_graph.py), so that a header which crosses its own library's wall
  is named even when only a library that may open both opens it.

A file or a folder belongs to the library whose folder holds it (the
deepest); a file with several names (hard links) to the library of each
name; a copy of a file of ours outside our folders (in the build folder, in
the system's) to that file's. Under the build folder only what the build
makes for a target may be opened: the files of the folder a target is made
in, and the target's own folders (CMakeFiles/<target>.dir, <target>_autogen),
which belong to the target's library. One of a library the opener's may not
open is a failure, however the include was spelled and whatever the library
links.

The table (walls.txt) is also the list of what must be judged: one row a
library, "<library> <folder>: <the libraries it may open besides itself>",
and "outside: <folder>..." for the folders of sources that are not the
program's (tests, tools). Every other folder holding sources (a file of a
source's extension, or any file an object of the build opened or compiled,
whatever its extension) must lie under a row; a row whose folder holds units
must have objects in the compile database, and an object without recorded
headers was never compiled: each is a failure. An object belongs to the
library its target is named after, else to the one whose folder its target
was made in (the program, the web module); objects of other targets (tests,
tools) are not judged.

usage: walls.py --build DIR --table FILE [--root DIR] [--ninja PATH]
                [--fixture TARGET=LIBRARY --expect PATH...]
  --build:   the ninja build folder (built: the log holds an object's
             headers only once it is compiled);
  --root:    the source tree (default: this checkout);
  --fixture: judge only the objects of TARGET, as if LIBRARY's; the exit
             status is then 1 only when every --expect (a header or an
             include folder, under the root) is found, else 0, so that a
             fixture the check misses fails its WILL_FAIL test.
Without --fixture: 1 when a wall is crossed, something is not judged or the
check cannot run.
"""

import argparse
import collections
import json
import os
import re
import shlex
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
import walls_graph  # noqa: E402

OBJECT_DIR = re.compile(r"^(?:(.*)/)?CMakeFiles/([^/]+)\.dir/")
# A file of these is a source even when nothing opens it (a header no unit
# includes yet); any other file is one once an object opens or compiles it.
UNITS = (".c", ".cc", ".cpp", ".cxx")
SOURCES = UNITS + (".h", ".hh", ".hpp", ".hxx", ".inc", ".inl", ".ipp")
REFUSED = "refused"


def read_table(path):
    """({library: (folder, {libraries it may open, itself too})}, [folders
    outside the program])"""
    table = {}
    outside = []
    with open(path, encoding="utf-8") as rows:
        for number, row in enumerate(rows, 1):
            row = row.split("#", 1)[0].strip()
            if not row:
                continue
            match = re.fullmatch(r"outside\s*:\s*(.*)", row)
            if match:
                outside += [folder.rstrip("/") for folder in match.group(1).split()]
                continue
            match = re.fullmatch(r"([a-z_]+)\s+(\S+)\s*:\s*([a-z_ ]*)", row)
            if not match:
                sys.exit(f"{path}:{number}: not \"<library> <folder>: <library>...\" nor \"outside: <folder>...\"")
            name, folder, others = match.group(1), match.group(2), set(match.group(3).split())
            table[name] = (folder.rstrip("/"), others | {name})
    for name, (_, others) in table.items():
        for other in sorted(others - table.keys()):
            sys.exit(f"{path}: {name} may open {other}, which has no row")
    return table, outside


def under(path, folder):
    return path == folder or path.startswith(folder + os.sep)


class Walls:
    def __init__(self, root, build, table, outside):
        self.root = root
        self.build = build
        self.table = table
        self.outside = [os.path.join(root, folder) for folder in outside]
        # Deepest folder first, so that a library inside another's folder
        # owns its own files.
        self.folders = sorted(((os.path.join(root, folder), name) for name, (folder, _) in table.items()),
                              key=lambda entry: -len(entry[0]))
        self.places = {}
        self.copies = {}
        self.sizes = collections.defaultdict(list)
        self.owners = {}
        self.reals = {}
        self.stats = {}
        # (device, inode): the names of ours of a file that has several.
        self.links = collections.defaultdict(list)
        # The files the build opened or compiled, by identity (run() fills
        # them in): each is a source whatever its extension.
        self.opened = set()
        self.compiled = set()

    def folder_owner(self, path):
        """The library whose folder holds path (real, not in the build), or None."""
        for folder, name in self.folders:
            if under(path, folder):
                return name
        return None

    def library_of(self, output):
        """(target, library) of an object path under the build, or None."""
        match = OBJECT_DIR.match(output)
        if not match:
            return None
        made_in, target = match.group(1) or "", match.group(2)
        if target in self.table:
            return target, target
        library = self.folder_owner(os.path.join(self.root, made_in))
        return (target, library) if library else None

    def learn_places(self, outputs):
        """The folders the build makes for the targets of outputs (objects
        of every target, ours or not), with the library each belongs to."""
        for output in outputs:
            match = OBJECT_DIR.match(output)
            if match:
                made_in = match.group(1) or ""
                library = (self.library_of(output) or (None, None))[1]
                folder = os.path.join(self.build, made_in)
                self.places.setdefault(folder, self.folder_owner(os.path.join(self.root, made_in)))
                for own in (f"CMakeFiles/{match.group(2)}.dir", f"{match.group(2)}_autogen"):
                    self.places[os.path.join(folder, own)] = library

    def stat(self, path):
        """((device, inode), link count) of path, or (None, 0)."""
        if path not in self.stats:
            try:
                status = os.stat(path)
                self.stats[path] = ((status.st_dev, status.st_ino), status.st_nlink)
            except OSError:
                self.stats[path] = (None, 0)
        return self.stats[path]

    def learn_link(self, path):
        identity, count = self.stat(path)
        if count > 1:
            self.links[identity].append(path)

    def names(self, path):
        """The other names of ours of the file path is (hard links)."""
        identity, count = self.stat(path)
        return [name for name in self.links.get(identity, ()) if name != path] if count > 1 else []

    def canonical(self, path):
        """One name for a file however it was opened: the first of its names
        of ours, or path."""
        return min([path, *self.names(path)])

    def is_source(self, path):
        return path.endswith(SOURCES) or self.stat(path)[0] in self.opened

    def is_unit(self, path):
        return path.endswith(UNITS) or self.stat(path)[0] in self.compiled

    def learn_files(self, files):
        """Our files, so that a copy of one is known wherever it lies."""
        for path in files:
            size = os.path.getsize(path)
            if size:
                self.sizes[size].append(path)

    def place(self, path, folder):
        """(made, its library) of a path under the build: whether the build
        makes it for a target (a folder: one of a target's own folders or
        one a target is made in; a file: in one of them)."""
        for made, library in self.places.items():
            if (made.endswith(("_autogen", ".dir")) and under(path, made)) or path == made or \
                    (not folder and os.path.dirname(path) == made):
                return True, library
        return False, None

    def copy_of(self, path):
        """The file of ours that path (outside our folders) is a copy of."""
        if path not in self.copies:
            self.copies[path] = None
            try:
                candidates = self.sizes.get(os.path.getsize(path), []) if os.path.isfile(path) else []
                if candidates:
                    with open(path, "rb") as text:
                        content = text.read()
                    for candidate in candidates:
                        with open(candidate, "rb") as text:
                            if text.read() == content:
                                self.copies[path] = candidate
                                break
            except OSError:
                pass
        return self.copies[path]

    def owner(self, path, folder=False):
        """(REFUSED, or the libraries whose it is, a note) of a real path. A
        file with other names of ours (hard links) is the library's of each;
        a file outside our folders that is a copy of one of ours is that
        one's."""
        key = (path, folder)
        if key not in self.owners:
            owners, note = {self.folder_owner(path)}, ""
            if under(path, self.build):
                made, owner = self.place(path, folder)
                owners = {owner} if made else REFUSED
            others = [] if folder else self.names(path)
            original = None if folder or others or self.folder_owner(path) else self.copy_of(path)
            if others and owners != REFUSED:
                owners |= {self.folder_owner(other) for other in others}
                note = f"(one file with {', '.join(self.show(other) for other in others)}) "
            elif original and owners != REFUSED:
                owners, note = {self.folder_owner(original)}, f"(a copy of {self.show(original)}) "
            if owners != REFUSED:
                owners = tuple(sorted(owners - {None}))
            self.owners[key] = (owners, note)
        return self.owners[key]

    def verdict(self, library, path, folder=False):
        """What is wrong with library opening path (real), or None."""
        owners, note = self.owner(path, folder)
        if owners == REFUSED:
            return "lies in the build folder outside every folder the build makes for a target"
        for owner in owners:
            if owner not in self.table[library][1]:
                return f"{note}is {owner}'s: {self.rule(library)}"
        return None

    def rule(self, library):
        allowed = sorted(self.table[library][1] - {library})
        return f"{library} may open only " + (", ".join(allowed) + " and itself" if allowed else "itself")

    def show(self, path):
        return os.path.relpath(path, self.root) if under(path, self.root) else path

    def real(self, path, directory=None):
        key = (path, directory)
        if key not in self.reals:
            self.reals[key] = os.path.realpath(os.path.join(directory or self.build, path))
        return self.reals[key]

    def ours(self, path):
        return under(path, self.root) or under(path, self.build)


def include_folders(arguments):
    """The include folders of a compile command's arguments."""
    folders = []
    for index, argument in enumerate(arguments):
        for flag in walls_graph.FOLDER_FLAGS:
            if argument == flag and index + 1 < len(arguments):
                folders.append(arguments[index + 1])
            elif argument.startswith(flag) and len(argument) > len(flag):
                folders.append(argument[len(flag):])
    return folders


def compile_commands(build):
    """(object under the build, compile command) of each compile command
    (each object and precompiled header)."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as commands:
        for entry in json.load(commands):
            output = entry.get("output")
            if output is None:
                match = re.search(r"\s-o\s+(\S+)", entry.get("command", ""))
                output = match.group(1) if match else ""
            if output and not os.path.isabs(output):
                yield output, entry


def object_of(library, entry):
    """(library, arguments, directory, source) of a compile command."""
    return (library, entry.get("arguments") or shlex.split(entry["command"]), entry["directory"], entry["file"])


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


class Judgement:
    """The findings: crossings (where, what, path shown, what is wrong) and
    what could not be judged."""

    def __init__(self, walls):
        self.walls = walls
        self.crossings = []
        self.unjudged = []

    def judge(self, where, library, what, path, folder=False, via=""):
        wrong = self.walls.verdict(library, path, folder)
        if wrong:
            self.crossings.append((where, what, self.walls.show(path), via, wrong))

    def lines(self):
        return [f"{where}: {what} {path}{via} {wrong}" for where, what, path, via, wrong in self.crossings] + \
            self.unjudged


def judge_objects(walls, deps, judgement, objects):
    """Judge objects ({object: (library, arguments, directory, source)}) on
    their include folders and recorded headers (deps); {object: [real
    headers]}."""
    folders_seen = set()
    for output, (library, arguments, directory, _) in sorted(objects.items()):
        for folder in include_folders(arguments):
            path = walls.real(folder, directory)
            # Once a library: its objects share their include folders.
            if (library, path) not in folders_seen:
                folders_seen.add((library, path))
                judgement.judge(output, library, "the include folder", path, folder=True)
    opened = {}
    for output in sorted(objects):
        headers = deps.get(output)
        if not headers:
            judgement.unjudged.append(f"{output}: no headers recorded: it was never compiled (build first)")
            continue
        library = objects[output][0]
        opened[output] = [walls.real(header) for header in headers]
        for path in opened[output]:
            judgement.judge(output, library, "the header", path)
    return opened


def files_of_ours(walls, judgement):
    """Our files of sources, by library; a folder of sources under no row
    is a finding. Learns the names of each file that has several."""
    files = collections.defaultdict(list)
    for folder, folders, names in os.walk(walls.root):
        folders[:] = sorted(name for name in folders
                            if not name.startswith(".") and os.path.join(folder, name) != walls.build
                            and os.path.join(folder, name) not in walls.outside
                            and not os.path.exists(os.path.join(folder, name, "CMakeCache.txt")))
        for name in names:
            walls.learn_link(os.path.join(folder, name))
        sources = sorted(name for name in names if walls.is_source(os.path.join(folder, name)))
        if not sources:
            continue
        library = walls.folder_owner(folder)
        if library is None:
            judgement.unjudged.append(f"walls: {walls.show(folder)} holds sources and lies under no row of the table")
            continue
        files[library] += [os.path.join(folder, name) for name in sources]
    return files


def crossing_path(walls, graph, start, target, library):
    """The includes from start to target (real paths) through files whose
    own libraries may open target, or None when every way passes a file
    that crosses to it itself (that file is the one named)."""
    parents = {start: None}
    queue = collections.deque([start])
    while queue:
        path = queue.popleft()
        if path == target:
            chain = []
            while path is not None:
                chain.append(path)
                path = parents[path]
            return chain[::-1]
        owners = walls.owner(path)[0] if path != start else (library,)
        if path != start and owners != REFUSED and \
                any(own in walls.table and walls.verdict(own, target) for own in owners):
            continue
        for child in sorted(graph.get(path, ())):
            if child not in parents:
                parents[child] = path
                queue.append(child)
    return None


def judge_files(walls, judgement, files, objects, opened):
    """Judge each file of ours on all it includes, read with the flags of an
    object that opened it (one of its own library's first), else of an
    object of its library."""
    openers = collections.defaultdict(list)
    for output, paths in opened.items():
        for path in {*paths, walls.real(objects[output][3], objects[output][2])}:
            openers[path].append(output)
    by_library = collections.defaultdict(list)
    for output, (library, *_) in objects.items():
        by_library[library].append(output)
    units = collections.defaultdict(list)
    for library, paths in files.items():
        for path in paths:
            real = os.path.realpath(path)
            choices = openers.get(real) or by_library.get(library)
            if not choices:
                # A library of units that compiles nothing is named once.
                if not any(walls.is_unit(path) for path in paths):
                    judgement.unjudged.append(f"{walls.show(path)}: no object opens it and {library} compiles "
                                              "nothing: it cannot be judged")
                continue
            output = min(choices, key=lambda output: (objects[output][0] != library, output.endswith(".pch"), output))
            _, arguments, directory, _ = objects[output]
            command = walls_graph.preprocessing_command(arguments, directory, walls.ours)
            units[(tuple(command), directory)].append(real)
    read, errors = walls_graph.include_graph([(list(command), directory, sorted(set(paths)))
                                              for (command, directory), paths in sorted(units.items())])
    # The compiler may print a file with several names by any of them.
    graph = collections.defaultdict(set)
    for includer, included in read.items():
        graph[walls.canonical(includer)] |= {walls.canonical(path) for path in included}
    errors = {walls.canonical(path): error for path, error in errors.items()}
    for library, paths in sorted(files.items()):
        for path in paths:
            real = walls.canonical(os.path.realpath(path))
            if real in errors:
                judgement.unjudged.append(f"{walls.show(path)}: its includes cannot be read: {errors[real]}")
                continue
            reached = set()
            stack = [real]
            while stack:
                for child in graph.get(stack.pop(), ()):
                    if child not in reached:
                        reached.add(child)
                        stack.append(child)
            for target in sorted(reached):
                if target != real and walls.verdict(library, target):
                    chain = crossing_path(walls, graph, real, target, library)
                    if chain:
                        through = " > ".join(walls.show(step) for step in chain[1:-1])
                        judgement.judge(walls.show(path), library, "the header", target,
                                        via=f", included through {through}," if through else "")
    return sum(len(paths) for paths in files.values())


def run(args):
    root = os.path.realpath(args.root)
    build = os.path.realpath(args.build)
    table, outside = read_table(args.table)
    walls = Walls(root, build, table, outside)
    commands = list(compile_commands(build))
    walls.learn_places(output for output, _ in commands)
    # What every object of the build opened and compiled, ours or not.
    deps = recorded_deps(args.ninja, build, sorted({output for output, _ in commands}))
    walls.compiled = {walls.stat(walls.real(entry["file"], entry["directory"]))[0] for _, entry in commands}
    walls.opened = walls.compiled | {walls.stat(walls.real(header))[0] for headers in deps.values()
                                     for header in headers}
    walls.compiled.discard(None)
    walls.opened.discard(None)
    judgement = Judgement(walls)
    files = files_of_ours(walls, judgement)
    if args.fixture:
        # Judged on its objects alone: the walk above only taught the links.
        judgement = Judgement(walls)
        target, _, library = args.fixture.partition("=")
        if library not in walls.table:
            sys.exit(f"walls: the fixture poses as {library}, which has no row")
        objects = {output: object_of(library, entry) for output, entry in commands
                   if (OBJECT_DIR.match(output) or [None] * 3)[2] == target}
        opened = judge_objects(walls, deps, judgement, objects)
        for line in judgement.lines():
            print(line)
        found = {path for _, _, path, _, _ in judgement.crossings}
        if not opened or not args.expect:
            print(f"walls: no object of {target} has headers recorded, or nothing is expected")
            return 0
        missed = [path for path in args.expect if path not in found]
        for path in missed:
            print(f"walls: {target} opens {path}, and the check did not find it")
        return 0 if missed else 1

    walls.learn_files(path for paths in files.values() for path in paths)
    objects = {output: object_of(walls.library_of(output)[1], entry) for output, entry in commands
               if walls.library_of(output)}
    compiled = {library for library, *_ in objects.values()}
    for library, paths in sorted(files.items()):
        if library not in compiled and any(walls.is_unit(path) for path in paths):
            judgement.unjudged.append(f"walls: {walls.show(os.path.join(root, table[library][0]))} holds units of "
                                      f"{library}, and the compile database has no object of {library}")
    opened = judge_objects(walls, deps, judgement, objects)
    judged_files = judge_files(walls, judgement, files, objects, opened)
    for line in judgement.lines():
        print(line)
    print(f"walls: {len(opened)} objects of {len(compiled)} libraries and {judged_files} files of "
          f"{len(files)} libraries judged, {len(judgement.crossings)} walls crossed, "
          f"{len(judgement.unjudged)} things not judged")
    return 1 if judgement.crossings or judgement.unjudged or not opened else 0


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
