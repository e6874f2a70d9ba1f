"""The include graph of our own files, as the compiler resolves them: each
file preprocessed with the flags of an object that opened it, the tree the
preprocessor prints (-H) giving each file's own #include edges. Only our own
include folders are kept and the system's are dropped (-nostdinc, missing
headers taken as generated, -MG), so the pass reads our headers alone and
costs seconds: a header of ours reached only through a system header is not
seen here (the objects' own judgement still sees it).

The files of one set of flags are read in one unit, each edge printed even
when its header was read before, by a compiler that prints the includes a
guard skipped (clang, -fshow-skipped-includes; the flags that resolve
includes mean the same to it and to gcc). Without one, each file is read in
a unit of its own, where nothing is skipped but a repeat."""

import concurrent.futures
import os
import re
import shutil
import subprocess
import tempfile

TREE_LINE = re.compile(r"^(\.+) (.+)$")
FOLDER_FLAGS = ("-I", "-isystem", "-iquote", "-idirafter")
# What resolves an include besides the folders: macros and the language.
KEPT_WITH_VALUE = ("-D", "-U")


def workers():
    """One compiler a core this process may run on."""
    return max(1, len(os.sched_getaffinity(0)))


def shows_skipped(compiler, cache={}):
    """Whether compiler prints the includes a guard skipped."""
    if compiler and compiler not in cache:
        probe = subprocess.run([compiler, "-fshow-skipped-includes", "-E", "-x", "c++", "-", "-o", os.devnull],
                               input="", capture_output=True, text=True)
        cache[compiler] = probe.returncode == 0
    return bool(compiler) and cache[compiler]


def preprocessing_command(arguments, directory, ours):
    """The compiler and the options of a compile command that resolve
    includes, with only the include folders ours(real folder) keeps."""
    kept = []
    index = 1
    while index < len(arguments):
        argument = arguments[index]
        index += 1
        flag = next((flag for flag in FOLDER_FLAGS + KEPT_WITH_VALUE if argument.startswith(flag)), None)
        if flag:
            value = argument[len(flag):]
            if not value and index < len(arguments):
                value = arguments[index]
                index += 1
            if flag in KEPT_WITH_VALUE or ours(os.path.realpath(os.path.join(directory, value))):
                kept += [flag, value]
        elif argument.startswith("-std="):
            kept.append(argument)
    compiler = arguments[0]
    if not shows_skipped(compiler) and shows_skipped(shutil.which("clang++")):
        compiler = shutil.which("clang++")
    return [compiler, *kept]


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
