#!/usr/bin/env python3
"""One road for a window to come forward: the keyboard unit's ShowAsked for
a window the user asked for, ShowUnasked for one nobody asked for and for a
notice (VTUI_WindowShow.h). A window shown, raised or activated by hand skips
what they do: a hand-back pending from a close just before goes on and takes
the keyboard away again, the window is not recorded as the one worked in,
and an unasked one takes the keyboard from the user's work.

Judged by type on the compiler's syntax tree (clang-query over the build's
compile commands), in the units of Client/UI, Client/Main and Platform/UI:
any call of QWidget's show, raise, activateWindow or showNormal on a
top-level window of ours (a pointer, a reference, an object, or `this`
inside its own class), or on what a widget's window() returns, and any call
of QWindow's show, showNormal, raise or requestActivate, outside the
window-showing unit (VTUI_WindowShow.cpp). A top-level window of ours is an object
of a class derived from the skinned form (TVTBaseSkinForm), from QDialog,
or from one of WINDOWS. A child widget (a page, a label, an input inside a
window) is none of those, and raising it stays free.

Which classes are windows is decided by type too: every class of ours
derived from QWidget whose constructor hands QWidget a window flag
(Qt::Window, Qt::Dialog, Qt::Tool) and is not one of the bases above must
be named in WINDOWS or in NOT_SERVED, so a new window class fails the check
until it is placed.

usage: window_roads.py --build DIR [--root DIR] [--fixture DIR] [--clang-query PATH]
                       [--units REGEX] [--scan FILE]
  as bare_loops.py: --fixture checks the .cpp files of a folder, compiled
  like the toolkit, whose lines the check must find end with "// found";
  --scan judges the outputs syntax_scan.py kept.
Without --fixture: 1 when anything is found or the check cannot run.
"""

import re
import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
import ast_units  # noqa: E402

# Windows of ours built on QWidget itself: shown through the keyboard unit.
WINDOWS = ["::TfrmImageViewer", "::TfrmAbout", "::TfrmRemoteDesktopViewer"]

# Top-level widgets that are no window the keyboard rules serve, each with
# its reason.
NOT_SERVED = [
    # The hover card follows the pointer, never takes the keyboard
    # (WindowDoesNotAcceptFocus) and goes when the pointer leaves.
    "::TCardWindow",
    # The shadow drawn around a skinned form: moved and stacked with it.
    "::TVTUI_ShadowForm",
]

# The direct calls that must stay: (qualified name of the function that
# makes them, the name of its file), each with its reason.
EXEMPT = [
    # A form shown already is shown again when its flags change (the
    # platform makes its window anew); it keeps its place in the rules.
    ("::TVTBaseSkinForm::ApplyWindowFlags", "VTUI_BaseForm.cpp"),
    # A modal box has the keyboard by being modal, asked for or not: the
    # rules give it every key while it is open and hand the keyboard back
    # when it closes.
    ("::TVTModalToolForm::ShowModal", "VTUI_ModalForm.cpp"),
    # The maximise button and a double click on the caption restore a
    # maximised form: the user works in it already.
    ("::TVTBaseSkinForm::ToggleMaximized", "VTUI_BaseForm.cpp"),
    # The remote desktop's own title bar, shown in full screen: its restore
    # button is a click in that window.
    ("::TfrmRemoteDesktopViewer::CreateTitleStrip", "RemoteDesktopViewer.cpp"),
    # The desktop's side of stacking a window that came by itself under the
    # user's: the user's window, already his, goes back over it.
    ("::X11StackUnder", "X11WindowRequests.cpp"),
]

# Each match binds its own node, so it tests first that the node is outside
# the system headers (most of every unit's tree, as in bare_loops.py).
QUERY = r"""
set traversal AsIs
set output diag
let wrBase hasAnyName("::TVTBaseSkinForm", "::QDialog", @WINDOWS@)
let wrWindow cxxRecordDecl(isSameOrDerivedFrom(wrBase))
let wrWidgetFn cxxMethodDecl(hasAnyName("show", "raise", "activateWindow", "showNormal"), ofClass(hasName("::QWidget")))
let wrHandleFn cxxMethodDecl(hasAnyName("show", "raise", "requestActivate", "showNormal"), ofClass(isSameOrDerivedFrom("::QWindow")))
let wrTopOf cxxMemberCallExpr(callee(cxxMethodDecl(hasName("window"), ofClass(hasName("::QWidget")))))
let wrOnWindow on(anyOf(hasType(qualType(anyOf(hasDeclaration(wrWindow), pointsTo(wrWindow)))), ignoringParenImpCasts(wrTopOf)))
let wrCall cxxMemberCallExpr(anyOf(allOf(callee(wrWidgetFn), wrOnWindow), callee(wrHandleFn)))
match cxxMemberCallExpr(unless(isExpansionInSystemHeader()), wrCall, unless(isExpansionInFileMatching("(^|/)VTUI_WindowShow[.]cpp$")), unless(hasAncestor(functionDecl(@EXEMPT@)))).bind("forward")
let wrFlag declRefExpr(to(enumConstantDecl(hasAnyName("::Qt::Window", "::Qt::Dialog", "::Qt::Tool"))))
match cxxConstructorDecl(unless(isExpansionInSystemHeader()), hasAnyConstructorInitializer(cxxCtorInitializer(isBaseInitializer(), withInitializer(hasDescendant(wrFlag)))), ofClass(cxxRecordDecl(isDerivedFrom("::QWidget"), unless(isSameOrDerivedFrom(wrBase)), unless(hasAnyName(@PLACED@))).bind("windowclass")))
"""

NAME = "window roads"
SUMMARY = "windows brought forward outside the window-showing unit"
FOLDERS = ["Client/UI", "Client/Main", "Platform/UI"]
# Fixtures compile like the toolkit's forms.
FIXTURE_UNIT = "Client/UI/VTUI_FormFamily.cpp"
WHAT = "a window brought forward by hand: ShowAsked or ShowUnasked (VTUI_WindowShow.h)"
UNPLACED = "a window class in neither WINDOWS nor NOT_SERVED of window_roads.py"


def names(listed):
    return ", ".join('"%s"' % name for name in listed)


def query(_binary, _db, _root):
    exempt = ", ".join('allOf(hasName("%s"), isExpansionInFileMatching("(^|/)%s$"))' %
                       (name, file.replace(".", "[.]")) for name, file in EXEMPT)
    # anyOf takes two matchers or more.
    return (QUERY.replace("@EXEMPT@", "anyOf(%s)" % exempt if len(EXEMPT) > 1 else exempt)
            .replace("@WINDOWS@", names(WINDOWS)).replace("@PLACED@", names(WINDOWS + NOT_SERVED)))


def findings(outputs, keep):
    """Each call that brings a window forward and each window class not
    placed, once, where keep(file) holds."""
    found = {}
    for output in outputs:
        for bound in ast_units.matches(output):
            for kind, what in (("forward", WHAT), ("windowclass", UNPLACED)):
                if kind in bound and keep(bound[kind][0]):
                    found[bound[kind]] = what
    return [place + (what,) for place, what in sorted(found.items())]


def allowed(_path, _line, _root):
    return False


if __name__ == "__main__":
    sys.exit(ast_units.run_check(sys.modules[__name__]))
