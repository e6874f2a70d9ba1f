"""What the checks that read the compiler's syntax tree share: clang-query
over the build's units (or over fixtures compiled like one of them), the
units of a set of source folders, and the judgement of a fixture whose
lines the check must find end with "// found"."""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import tempfile

DIAG = re.compile(r'^(/[^:]+):(\d+):(\d+): note: "(\w+)" binds here$')


def clang_query(binary, db_dir, query, files):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as script:
        script.write(query)
    try:
        run = subprocess.run([binary, "-p", db_dir, "-f", script.name] + files,
                             capture_output=True, text=True)
    finally:
        os.unlink(script.name)
    if run.returncode != 0 or "error:" in run.stderr:
        errors = [l for l in run.stderr.splitlines() if "error" in l][:5] or \
            ["exit status %d" % run.returncode] + run.stderr.splitlines()[-3:]
        raise RuntimeError("clang-query failed on %s: %s" % (" ".join(files), "; ".join(errors)))
    return run.stdout


def workers():
    """How many clang-query run at once: one a core this process may run on
    (a pinned run has fewer than the machine), at most four, for the memory
    their trees take. The scan's test holds as many of CTest's slots."""
    return min(len(os.sched_getaffinity(0)), 4)


SETTINGS = {"set traversal": "AsIs", "set output": "diag", "set bind-root": "true", "output print": "disable"}
KIND = [("stmt", re.compile(r"^(stmt|expr|\w+(Stmt|Expr|Operator))\(")), ("decl", re.compile(r"^(decl|\w+Decl)\("))]


def one_walk_a_kind(query):
    """query with its plain matches (the settings of SETTINGS) on nodes of
    one kind joined in one eachOf, which still reports each node once for
    every match it meets, with that match's bindings: clang-query walks the
    whole tree, every header's code with it, once a match, and the walk is
    most of a match's time. As written when a name is bound twice or a
    match is of another kind."""
    kept, groups, lets, state = [], {}, {}, dict(SETTINGS)
    for line in query.splitlines():
        setting = re.match(r"^(set \S+|enable output print|disable output print) ?(\S*)$", line.strip())
        if setting:
            key = "output print" if "output print" in setting.group(1) else setting.group(1)
            state[key] = setting.group(2) or setting.group(1).split()[0]
        elif line.startswith("let "):
            if lets.setdefault(line.split()[1], line) != line:
                return query
        elif line.startswith("match ") and state == SETTINGS:
            kind = [name for name, form in KIND if form.match(line[len("match "):])]
            if not kind:
                return query
            groups.setdefault(kind[0], []).append(line[len("match "):])
            continue
        kept.append(line)
    joined = ["match %s(eachOf(%s))" % (kind, ", ".join(matches)) if len(matches) > 1 else "match " + matches[0]
              for kind, matches in groups.items()]
    return "\n".join(kept + ["%s %s" % (key, value) if key != "output print" else "%s %s" % (value, key)
                             for key, value in SETTINGS.items()] + joined) + "\n"


def run_parallel(binary, db_dir, runs):
    """clang-query's output of each (query, unit) of runs. One unit a run:
    clang-query holds the trees of all the units it is given at once
    (hundreds of megabytes each)."""
    with concurrent.futures.ThreadPoolExecutor(max(1, min(len(runs), workers()))) as pool:
        return list(pool.map(lambda run: clang_query(binary, db_dir, one_walk_a_kind(run[0]), [run[1]]),
                             runs))


def kept_outputs(scan):
    """The outputs syntax_scan.py kept: every check's matches over every
    unit it read, each check picking its own by the names it binds."""
    with open(scan, encoding="utf-8") as kept:
        return json.load(kept)["outputs"]


def matches(output):
    """Each match of clang-query's output as {name it binds: (file, line)}."""
    bound = {}
    for line in output.splitlines():
        if line.startswith("Match #"):
            if bound:
                yield bound
            bound = {}
        diag = DIAG.match(line)
        if diag:
            bound[diag.group(4)] = (os.path.realpath(diag.group(1)), int(diag.group(2)))
    if bound:
        yield bound


# The compile option that runs the checks' queries inside the build's own
# compilation of a unit (plugin/SyntaxScanPlugin.cpp), naming the query
# file; what they found lies beside the object, as <object>.scan.
IN_BUILD = "-fplugin-arg-vt_syntax_scan-query="


def command_of(entry):
    return shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])


def scanned_in_build(entry):
    """Whether the build runs the queries as it compiles the unit of entry."""
    return any(a.startswith(IN_BUILD) for a in command_of(entry))


def found_in_build(entry, query):
    """What the build's compilation of the unit of entry found for query
    (clang-query's output), or None: the unit is compiled without the
    plugin, it has not written its output, or it ran another query."""
    if not scanned_in_build(entry):
        return None
    command = command_of(entry)
    if "-o" not in command:
        return None
    scan = os.path.join(entry["directory"], command[command.index("-o") + 1]) + ".scan"
    try:
        with open(scan, encoding="utf-8") as found:
            head, _, output = found.read().partition("\n")
    except OSError:
        return None
    wanted = "query sha1 " + hashlib.sha1(one_walk_a_kind(query).encode("utf-8")).hexdigest()
    return output if head == wanted else None


def scanned_first(db):
    """The compile commands, those of units the build scans first: a source
    may also be compiled by a target that does not (a fuzz target, a helper
    program)."""
    return sorted(db, key=lambda e: not scanned_in_build(e))


def without_pch(entry):
    """entry compiled without its precompiled header: a probe then needs
    nothing built."""
    command, kept, skip = command_of(entry), [], 0
    for at, argument in enumerate(command):
        if skip:
            skip -= 1
        elif argument == "-Xclang" and command[at + 1:at + 2] in (["-include-pch"], ["-include"]):
            skip = 3
        else:
            kept.append(argument)
    return dict(entry, command=shlex.join(kept))


def entry_path(entry):
    return os.path.realpath(os.path.join(entry["directory"], entry["file"]))


def unity_sources(path):
    with open(path, encoding="utf-8") as unity:
        return [os.path.realpath(m) for m in re.findall(r'^#include "([^"]+)"', unity.read(), re.M)]


def units(db, root, build, folders):
    """The build's translation units of the sources in folders (below
    root), each once, and a unity batch for the sources it holds; fails when
    a source of those folders is in none."""
    roots = [os.path.join(root, f) + os.sep for f in folders]
    built = [os.path.join(os.path.realpath(build), f) + os.sep for f in folders]
    picked, covered = [], set()
    for entry in scanned_first(db):
        path = entry_path(entry)
        if path in covered:
            continue
        if path.startswith(tuple(roots)):
            picked.append(path)
            covered.add(path)
        elif path.startswith(tuple(built)) and os.sep + "Unity" + os.sep in path:
            held = set(unity_sources(path))
            if not held <= covered:
                picked.append(path)
                covered.update(held)
    sources = {os.path.realpath(os.path.join(d, f)) for top in roots for d, _, fs in os.walk(top)
               for f in fs if f.endswith(".cpp")}
    missing = sorted(sources - covered)
    if missing:
        raise RuntimeError("not in the build's compile commands: " + ", ".join(missing))
    return picked


def unit_of(db, source):
    """The compile command of the unit that holds source."""
    for entry in db:
        path = entry_path(entry)
        if path == source:
            return entry
        if os.sep + "Unity" + os.sep in path and os.path.exists(path) and \
                source in unity_sources(path):
            return entry
    raise RuntimeError("no compile command holds " + source)


def fixture_db(entry, files, out_dir):
    """Compile commands for files outside the build (fixtures, probes), each
    compiled like the unit of entry."""
    command = [a for a in command_of(entry) if not a.startswith(("-fplugin=", "-fplugin-arg-"))]
    if "-o" in command:
        at = command.index("-o")
        del command[at:at + 2]
    command = [a for a in command if not a.endswith((".cxx", ".cpp")) or a.startswith("-")]
    command = [a for a in command if a != "-c"]
    entries = [{"directory": entry["directory"], "file": f, "arguments": command + ["-c", f]}
               for f in files]
    with open(os.path.join(out_dir, "compile_commands.json"), "w") as out:
        json.dump(entries, out)


def fixture_files(folder):
    return sorted(os.path.join(d, f) for d, _, fs in os.walk(folder) for f in fs if f.endswith(".cpp"))


def source_line(path, line):
    with open(path, encoding="utf-8") as source:
        return source.read().splitlines()[line - 1].strip()


def judge_fixture(files, found, what):
    """found: (file, line, description) a place. 1 only when the check found
    exactly the lines marked "// found" (and some are), else 0: a fixture of
    a rule is proved by a WILL_FAIL test, which then passes."""
    marked = {(f, n + 1) for f in files
              for n, text in enumerate(open(f, encoding="utf-8").read().splitlines())
              if text.rstrip().endswith("// found")}
    seen = {(f, line) for f, line, _ in found}
    for path, line, description in found:
        print("%s:%d: %s: %s" % (path, line, description, source_line(path, line)))
    for path, line in sorted(marked - seen):
        print("%s:%d: not found, though marked" % (path, line))
    for path, line in sorted(seen - marked):
        print("%s:%d: found, though not marked" % (path, line))
    print("%s: %d" % (what, len(found)))
    return 1 if marked and seen == marked else 0


def run_check(check):
    """A check's command line. check: a module with NAME (its name in a
    message), SUMMARY (what it counts), FOLDERS (below the root: the units
    it reads), FIXTURE_UNIT (below the root: the source whose compile
    command the fixtures take), query(binary, db, root), findings(outputs,
    keep) as (file, line, description), and allowed(file, line, root)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", "..", ".."))
    parser.add_argument("--fixture")
    parser.add_argument("--clang-query", default="clang-query")
    parser.add_argument("--units")
    parser.add_argument("--scan")
    args = parser.parse_args()
    root = os.path.realpath(args.root)
    try:
        with open(os.path.join(args.build, "compile_commands.json"), encoding="utf-8") as f:
            db = json.load(f)
        if args.fixture:
            fixture = os.path.realpath(args.fixture)
            files = fixture_files(fixture)
            query = check.query(args.clang_query, db, root)
            with tempfile.TemporaryDirectory() as own_db:
                fixture_db(unit_of(db, os.path.join(root, check.FIXTURE_UNIT)), files, own_db)
                outputs = run_parallel(args.clang_query, own_db, [(query, f) for f in files])
            return judge_fixture(files, check.findings(outputs, lambda f: f.startswith(fixture + os.sep)),
                                 check.SUMMARY)
        if args.scan:
            outputs = kept_outputs(args.scan)
        else:
            files = units(db, root, args.build, check.FOLDERS)
            if args.units:
                files = [f for f in files if re.search(args.units, f) or
                         (f.endswith(".cxx") and re.search(args.units, open(f, encoding="utf-8").read()))]
            query = check.query(args.clang_query, db, root)
            outputs = run_parallel(args.clang_query, args.build, [(query, f) for f in files])
        tops = tuple(os.path.join(root, f) + os.sep for f in check.FOLDERS)
        found = [f for f in check.findings(outputs, lambda f: f.startswith(tops))
                 if not check.allowed(f[0], f[1], root)]
    except (RuntimeError, OSError, ValueError) as error:
        print("%s: could not check: %s" % (check.NAME, error))
        return 0 if args.fixture else 1
    for path, line, description in found:
        print("%s:%d: %s: %s" % (os.path.relpath(path, root), line, description, source_line(path, line)))
    print("%s: %d" % (check.SUMMARY, len(found)))
    return 1 if found else 0
