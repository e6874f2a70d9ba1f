#!/usr/bin/env python3
"""Every dialog class of the program has its case in the dialog keys test
(tests/Main/Shell/DialogKeys_test.cpp), which shows each and presses Escape
in it. The dialogs are found on the compiler's syntax tree (clang-query over
the build's units, with the other checks' queries in the scan): every class
defined in our sources that derives, however its base is spelled (an alias,
a template's argument, a macro or none of the access words in between, a
struct), from QDialog, and so from any of Qt's boxes, or from the toolkit's
tool form. Only the classes that are made count: one another dialog class
derives from is its base, and a template is found through its classes. A
class is known by its full name, namespaces and enclosing classes with it
("Chat::TfrmFind", "(anonymous namespace)::TfrmFind"), as the test names it,
so two dialogs of one name in two namespaces are two.

usage: dialog_classes.py --build DIR --scan FILE --cases FILE [--root DIR] [--without NAME]
       dialog_classes.py --build DIR --fixture DIR [--clang-query PATH]
  --scan:  the outputs syntax_scan.py kept (it ran this check's query with
           the others');
  --cases: the test whose table of cases ({"<class>", ...} in Cases()) must
           name exactly the dialogs found, by their full names;
  --without: drop that case first: then the exit status is 1 only when the
           check fails for that dialog alone, which proves that it fails
           (a WILL_FAIL test);
  --fixture: find the dialogs of the .cpp files of this folder, compiled
           like the toolkit; each class the finder must find is defined on
           a line that ends with "// found". Then the exit status is 1 only
           when it finds exactly those, else 0.
Else 1 when a dialog has no case, a case names no dialog, or the check
cannot run.
"""

import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
import ast_units  # noqa: E402

ROOTS = ["::QDialog", "::TVTToolForm"]

# Each dialog class, with the nearest dialog class it derives from (the DFS of
# the compiler's base walk, skipping a template's instantiations so that the
# class below one is found): places by diagnostics on the class's own
# injected name; full names printed from the class's type, which the tree
# gives through its copy assignment's parameter (declared for every class
# with virtual functions, as a dialog has), else the injected name bare (a
# template's pattern). Print is switched on for this match alone: the other
# checks' matches bind whole statements.
QUERY = r"""
set traversal AsIs
set output diag
set bind-root false
enable output print
let ourDialogClass cxxRecordDecl(isSameOrDerivedFrom(hasAnyName(@ROOTS@)), unless(hasAnyName(@ROOTS@)), unless(isTemplateInstantiation()))
match cxxRecordDecl(isDefinition(), ourDialogClass, has(cxxRecordDecl(isImplicit()).bind("dialogClass")), @NAMED(dialogClassName)@, optionally(isDerivedFrom(cxxRecordDecl(ourDialogClass, has(cxxRecordDecl(isImplicit()).bind("dialogBase")), @NAMED(dialogBaseName)@))))
disable output print
set bind-root true
"""
# Binds the class's type under a name: its copy assignment takes it by
# reference or by value.
NAMED = ('optionally(hasMethod(cxxMethodDecl(isCopyAssignmentOperator(), hasParameter(0, hasType(qualType(anyOf('
         'references(qualType(hasUnqualifiedDesugaredType(recordType().bind("{0}")))), '
         'qualType(hasUnqualifiedDesugaredType(recordType().bind("{0}"))))))))))')

NAME = "dialog classes"
SUMMARY = "dialog classes found"
# Where our dialogs are defined (the scan reads the units of the windows).
FOLDERS = ["Client", "Platform"]
# Fixtures compile like the toolkit, which sees the tool form and every box.
FIXTURE_UNIT = "Client/UI/VTUI_NestedLoops.cpp"
PRINTED = re.compile(r"^(?:class|struct) (?:.* )?(\w+)$")


def query(_binary, _db, _root):
    text = QUERY.replace("@ROOTS@", ", ".join('"%s"' % r for r in ROOTS))
    return re.sub(r"@NAMED\((\w+)\)@", lambda named: NAMED.format(named.group(1)), text)


def bindings(output):
    """Each match's dialog class and base as {name bound: (full class name,
    file, line)}."""
    places, printed, binding = {}, {}, None

    def bound():
        found = {}
        for key in ("dialogClass", "dialogBase"):
            bare = PRINTED.match(printed.get(key, ""))
            if bare and key in places:
                found[key] = (printed.get(key + "Name") or bare.group(1),) + places[key]
        return found

    for line in output.splitlines():
        if line.startswith("Match #"):
            found = bound()
            if found:
                yield found
            places, printed, binding = {}, {}, None
            continue
        diag = ast_units.DIAG.match(line)
        if diag:
            places[diag.group(4)] = (os.path.realpath(diag.group(1)), int(diag.group(2)))
            continue
        if binding:
            printed[binding] = line.strip()
            binding = None
            continue
        start = re.match(r'^Binding for "(dialog(?:Class|Base)(?:Name)?)":$', line)
        if start:
            binding = start.group(1)
    found = bound()
    if found:
        yield found


def made_dialogs(outputs, keep):
    """{class name: (file, line)} of every dialog class defined where
    keep(file) holds and that no dialog class derives from."""
    dialogs, bases = {}, set()
    for output in outputs:
        for bound in bindings(output):
            if "dialogBase" in bound:
                bases.add(bound["dialogBase"][0])
            if "dialogClass" in bound and keep(bound["dialogClass"][1]):
                name, path, line = bound["dialogClass"]
                dialogs[name] = (path, line)
    return {name: place for name, place in dialogs.items() if name not in bases}


def findings(outputs, keep):
    return sorted((path, line, "a dialog class " + name)
                  for name, (path, line) in made_dialogs(outputs, keep).items())


def allowed(_path, _line, _root):
    return False


def case_names(test):
    """The classes the test's table of cases names, by their full names."""
    with open(test, encoding="utf-8") as source:
        text = source.read()
    table = re.search(r"&Cases\(\)(.*?)return cases;", text, re.S)
    names = re.findall(r'\{"((?:\w+::)*\w+)",', table.group(1)) if table else []
    if not names:
        raise ValueError("no table of cases in " + test)
    return set(names)


def check_scan(args):
    root = os.path.realpath(args.root)
    tops = tuple(os.path.join(root, f) + os.sep for f in FOLDERS)
    try:
        found = made_dialogs(ast_units.kept_outputs(args.scan), lambda f: f.startswith(tops))
        cases = case_names(args.cases)
    except (OSError, ValueError, KeyError) as error:
        print("%s: could not check: %s" % (NAME, error))
        return 0 if args.without else 1
    cases.discard(args.without)
    faults = ["%s:%d: %s: a dialog without a case in %s" %
              (os.path.relpath(found[name][0], root), found[name][1], name, os.path.basename(args.cases))
              for name in sorted(set(found) - cases)]
    faults += ["%s: a case of no dialog class" % name for name in sorted(cases - set(found))]
    for fault in faults:
        print(fault)
    print("%s: %d, cases: %d" % (SUMMARY, len(found), len(cases)))
    if args.without:
        return 1 if len(faults) == 1 and set(found) - cases == {args.without} else 0
    return 1 if faults else 0


def main():
    if "--fixture" in sys.argv:
        return ast_units.run_check(sys.modules[__name__])
    parser = argparse.ArgumentParser()
    parser.add_argument("--build")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", "..", ".."))
    parser.add_argument("--scan", required=True)
    parser.add_argument("--cases", required=True)
    parser.add_argument("--without")
    parser.add_argument("--clang-query")  # the scan's, already run
    return check_scan(parser.parse_args())


if __name__ == "__main__":
    sys.exit(main())
