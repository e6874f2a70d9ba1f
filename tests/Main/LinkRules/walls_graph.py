"""The include graph of our own files, as the compiler resolves them: each
file preprocessed with the flags of an object that opened it, the tree the
preprocessor prints (-H) giving each file's own #include edges. Only our own
include folders are kept and the system's are dropped (-nostdinc, missing
headers taken as generated, -MG), so the pass reads our headers alone and
costs seconds: a header of ours reached only through a system header is not
seen here (the objects' own judgement still sees it).

A compiler that prints the includes a guard skipped (clang,
-fshow-skipped-includes) reads all the files of one set of flags in one
unit, each edge printed even when its header was read before; another reads
each file in a unit of its own, where nothing is skipped but a repeat."""

import concurrent.futures
import os
import re
import subprocess
import tempfile

TREE_LINE = re.compile(r"^(\.+) (.+)$")
# Options of a compile command that are no business of the include graph: its
# input and outputs, dependency files, precompiled headers and forced
# includes (each file is read alone), the language (given per file).
DROPPED_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ", "-MJ", "-x", "-include", "-include-pch", "-imacros", "-Xclang"}
DROPPED = {"-c", "-S", "-E", "-M", "-MM", "-MD", "-MMD", "-MG", "-MP", "-fsyntax-only", "-Winvalid-pch"}
FOLDER_FLAGS = ("-I", "-isystem", "-iquote", "-idirafter")


def workers():
    """One compiler a core this process may run on."""
    return max(1, len(os.sched_getaffinity(0)))


def preprocessing_command(arguments, directory, source, ours):
    """The compile command's arguments that resolve includes, without source,
    with only the include folders ours(absolute folder) keeps."""
    kept = []
    index = 1
    source = os.path.normpath(os.path.join(directory, source))
    while index < len(arguments):
        argument = arguments[index]
        index += 1
        if argument in DROPPED_WITH_VALUE:
            index += 1
            continue
        if argument in DROPPED or os.path.normpath(os.path.join(directory, argument)) == source:
            continue
        flag = next((flag for flag in FOLDER_FLAGS if argument.startswith(flag)), None)
        if flag:
            folder = argument[len(flag):]
            if not folder and index < len(arguments):
                folder = arguments[index]
                index += 1
            if ours(os.path.realpath(os.path.join(directory, folder))):
                kept += [flag, folder]
            continue
        kept.append(argument)
    return arguments[:1] + kept


def shows_skipped(compiler, cache={}):
    """Whether compiler prints the includes a guard skipped."""
    if compiler not in cache:
        probe = subprocess.run([compiler, "-fshow-skipped-includes", "-E", "-x", "c++", "-", "-o", os.devnull],
                               input="", capture_output=True, text=True)
        cache[compiler] = probe.returncode == 0
    return cache[compiler]


def read_unit(command, directory, files, scratch):
    """(edges [(includer, included)] of real paths, error or None) of one
    unit that includes files in turn."""
    handle, main = tempfile.mkstemp(suffix=".cpp", dir=scratch)
    with os.fdopen(handle, "w", encoding="utf-8") as unit:
        unit.writelines(f'#include "{path}"\n' for path in files)
    tree = ["-H", "-fshow-skipped-includes"] if shows_skipped(command[0]) else ["-H"]
    run = subprocess.run([*command, "-nostdinc", "-nostdinc++", "-w", "-M", "-MG", *tree, "-o", os.devnull, "-x",
                          "c++", main], cwd=directory, capture_output=True, text=True)
    if run.returncode != 0:
        lines = [line for line in run.stderr.splitlines() if "error" in line] or run.stderr.splitlines() or ["?"]
        return [], lines[0]
    edges = []
    stack = [None]
    for line in run.stderr.splitlines():
        match = TREE_LINE.match(line)
        if not match:
            continue
        depth = len(match.group(1))
        path = os.path.realpath(os.path.join(directory, match.group(2)))
        del stack[depth:]
        if stack[-1] is not None:
            edges.append((stack[-1], path))
        stack.append(path)
    return edges, None


def include_graph(units):
    """({file: {files it includes}}, {file: error}) of units, each (command,
    directory, [files]) to read with one set of flags."""
    runs = []
    for command, directory, files in units:
        if shows_skipped(command[0]):
            runs.append((command, directory, files))
        else:
            runs += [(command, directory, [path]) for path in files]
    graph = {}
    errors = {}
    with tempfile.TemporaryDirectory(prefix="walls-") as scratch:
        with concurrent.futures.ThreadPoolExecutor(workers()) as pool:
            while runs:
                results = list(pool.map(lambda run: read_unit(*run, scratch), runs))
                failed = []
                for (command, directory, files), (edges, error) in zip(runs, results):
                    for includer, included in edges:
                        graph.setdefault(includer, set()).add(included)
                    if error and len(files) > 1:
                        # Which file of the unit it is, read one at a time.
                        failed += [(command, directory, [path]) for path in files]
                    elif error:
                        errors[files[0]] = error
                runs = failed
    return graph, errors
