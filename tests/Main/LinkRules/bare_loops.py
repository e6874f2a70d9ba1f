#!/usr/bin/env python3
"""Every nested event loop that window code starts runs through the
toolkit's RunNestedLoop (VTUI_NestedLoops.h), so no window is freed under
code of its own waiting in one. Judged by type on the compiler's syntax tree
(clang-query over the build's compile commands), whatever the names and
however a call is spelled or split: any use (a call, qualified or not, a
static call, a pointer to it) of

- exec() of a QDialog, QMenu, QDrag, QEventLoop or QCoreApplication, or of
  a class derived from one (a message, file, colour, font or input box, one
  of ours; inside such a class too);
- processEvents of the application, an event loop or a dispatcher;
- Qt's static dialogs, which run their own loop: QMessageBox's information,
  warning, critical, question and about, QFileDialog's and QInputDialog's
  get..., QColorDialog::getColor, QFontDialog::getFont;

and any construction of a QEventLoop (or one made by a template such as
std::make_unique), in the units of Client/UI, Client/Main and Platform/UI. Only the functions
that run the loops for everyone are left out, by name and file (EXEMPT).

usage: bare_loops.py --build DIR [--root DIR] [--fixture DIR] [--clang-query PATH]
                     [--units REGEX] [--scan FILE]
  --build: the build folder holding compile_commands.json (its libraries'
           precompiled headers must be built);
  --fixture: check the .cpp files of this folder instead, compiled like the
           toolkit; every line the check must find ends with "// found".
           Then the exit status is 1 only when the check finds exactly those
           lines (a fixture proved by a WILL_FAIL test must fail it also
           when clang-query cannot run), else 0.
  --scan: judge clang-query's outputs that syntax_scan.py kept (which ran
           this check's query with the others') instead of running it.
  --units: only the units whose path matches (a quicker look).
Without --fixture: 1 when anything is found or the check cannot run.
"""

import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
import ast_units  # noqa: E402

# The functions that may start a loop: (qualified name, the name of the file
# that defines it), each with its reason.
EXEMPT = [
    # The one road of a QDialog's exec, under RunNestedLoop.
    ("::ExecDialog", "VTUI_NestedLoops.cpp"),
    # The skinned modal forms' own loop, under RunNestedLoop.
    ("::TVTModalToolForm::ShowModal", "VTUI_ModalForm.cpp"),
    # The application's main loop.
    ("::main", "main.cpp"),
]

# The toolkit's and the standard library's code is most of every unit's
# tree (their headers come whole with the precompiled header). A loop found
# in a system header is no finding (nor is one in a template's instance made
# there: its code sits in the header), so the match tests that first and the
# rest runs on our code alone.
QUERY = r"""
set traversal AsIs
set output diag
let execClass cxxRecordDecl(isSameOrDerivedFrom(hasAnyName("::QDialog", "::QMenu", "::QDrag", "::QEventLoop", "::QCoreApplication")))
let pumpClass cxxRecordDecl(isSameOrDerivedFrom(hasAnyName("::QCoreApplication", "::QEventLoop", "::QAbstractEventDispatcher")))
let staticBox anyOf(allOf(ofClass(hasName("::QMessageBox")), hasAnyName("information", "warning", "critical", "question", "about")), allOf(ofClass(hasAnyName("::QFileDialog", "::QInputDialog")), matchesName("::get[^:]*$")), hasName("::QColorDialog::getColor"), hasName("::QFontDialog::getFont"))
let loopFn cxxMethodDecl(anyOf(allOf(hasName("exec"), ofClass(execClass)), allOf(hasName("processEvents"), ofClass(pumpClass)), allOf(isStaticStorageClass(), staticBox)))
let eventLoop hasCanonicalType(recordType(hasDeclaration(cxxRecordDecl(isSameOrDerivedFrom("::QEventLoop")))))
let loop expr(anyOf(memberExpr(member(loopFn)), declRefExpr(to(loopFn)), cxxConstructExpr(hasType(qualType(eventLoop))), callExpr(callee(functionDecl(hasAnyTemplateArgument(refersToType(qualType(eventLoop))))))))
match expr(unless(isExpansionInSystemHeader()), loop, unless(hasAncestor(functionDecl(@EXEMPT@)))).bind("loop")
"""


NAME = "bare loops"
SUMMARY = "nested loops outside RunNestedLoop"
FOLDERS = ["Client/UI", "Client/Main", "Platform/UI"]
# Fixtures compile like the toolkit, which sees every kind of box.
FIXTURE_UNIT = "Client/UI/VTUI_NestedLoops.cpp"
WHAT = "a nested loop outside RunNestedLoop (VTUI_NestedLoops.h): use it, or ExecDialog"


def query(_binary, _db, _root):
    exempt = ", ".join('allOf(hasName("%s"), isExpansionInFileMatching("(^|/)%s$"))' %
                       (name, file.replace(".", "[.]")) for name, file in EXEMPT)
    # anyOf takes two matchers or more.
    return QUERY.replace("@EXEMPT@", "anyOf(%s)" % exempt if len(EXEMPT) > 1 else exempt)


def findings(outputs, keep):
    """Each place a loop starts, once, where keep(file) holds."""
    found = set()
    for output in outputs:
        for bound in ast_units.matches(output):
            if "loop" in bound and keep(bound["loop"][0]):
                found.add(bound["loop"])
    return [place + (WHAT,) for place in sorted(found)]


def allowed(_path, _line, _root):
    return False


if __name__ == "__main__":
    sys.exit(ast_units.run_check(sys.modules[__name__]))
