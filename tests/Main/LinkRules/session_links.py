#!/usr/bin/env python3
"""The session is a window's door: no function object of the program above
the core reaches the session or its parts for a window. Judged by type on
the compiler's syntax tree (clang-query over the build's compile commands),
so no name of a variable, a helper or a maker matters:

- a lambda that becomes a std::function that is kept (assigned,
  constructed, or handed to any function by value, a filling helper's
  template included) may not reach the session or one of its parts (the
  managers, the own user, the options ...: every class a public method of
  TClientSession hands out, and every part TSessionParts holds) by any
  name: a capture (by an initialiser too), a renamed pointer, a QPointer
  or a shared or weak pointer to it, a getter function object, an
  accessor. Nor may a call std::bind (or std::bind_front) makes: a method
  of the session or a part bound to its object, or the session or a part
  bound as an argument. Through `this` (the window's own session) only a function
  object that returns something is judged: a read wrapped for someone else;
  a window's own event handler may act on its session. Handing the whole
  session on to a call is allowed: that is how a window is opened over it.
  A temporary a call only runs (bound to a const reference parameter: the
  error guard, a lookup callback) is not kept and not judged, nor is the
  session's own code, which wires its parts;
- no std::function is declared whose result is the session or a part (a
  getter that lets a links maker reach it unnamed);
- no test of a function object (if (links.X), links.X ? :, if (!links.X)
  links.X = ...) chooses between it and the session, nor one of a pointer
  to a part kept beside the session (a seams member, a window's own
  member, plain, QPointer or shared): the window reads the session only.

usage: session_links.py --build DIR [--root DIR] [--fixture DIR] [--clang-query PATH]
                        [--units REGEX] [--scan FILE]
  --build: the build folder holding compile_commands.json (its libraries'
           precompiled headers must be built);
  --root:  the source tree (default: this checkout);
  --fixture: check the .cpp files of this folder instead of the program,
           compiled like the models library; every line the check must find
           ends with "// found". Then the exit status is 1 only when the
           check finds exactly those lines (a fixture of a rule that is
           broken must fail its WILL_FAIL test, also when clang-query cannot
           run), else 0.
  --units: only the program's units whose path matches (a quicker look).
  --scan:  judge clang-query's outputs that syntax_scan.py kept (which ran
           this check's query with the others') instead of running it.
Without --fixture: 1 when anything is found or the check cannot run.
"""

import os
import re
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written beside the sources
import ast_units  # noqa: E402

# Members kept on purpose: (file below Client/Main, text on the lambda's
# line), each with its reason.
NAME = "session links"
SUMMARY = "function objects that reach the session"
FOLDERS = ["Client/Main"]
# Fixtures compile like the session's own library.
FIXTURE_UNIT = "Client/Main/Models/ClientSession.cpp"
ALLOWED = [
    # The web sign-on asks the organisation's sign-on service for a ticket, a
    # call that leaves the program and runs on a worker thread: tests answer
    # it there without a network and record what was asked.
    ("Facade/WebAppOpener.cpp", "AuthAppUrl"),
    # A call's ring is a sound the desktop plays; which one is the user's
    # option.
    ("Chat/Chat/CallLinks.cpp", "const auto ring ="),
    # The file choosers keep their last folder in the user's options, but
    # they are the toolkit's, which never sees the session: the composition
    # root installs one process-wide store over the session it made, held
    # through a QPointer so that the store stays harmless once the session
    # is gone.
    ("Shell/ChooserFolderOption.cpp", "[kept]"),
]

# Always parts, whatever the session hands out: what it is built from.
CORE_PARTS = ["::TClientSession", "::TSessionParts", "::ISessionEngine"]

# The parts: the session's own public methods returning a pointer or a
# reference to a class, and the pointers TSessionParts holds.
DISCOVER = r"""
set traversal AsIs
set output dump
match cxxMethodDecl(ofClass(hasName("::TClientSession")), isPublic(), unless(isVirtual()), returns(qualType(anyOf(hasCanonicalType(pointerType(pointee(hasCanonicalType(recordType())))), hasCanonicalType(referenceType(pointee(hasCanonicalType(recordType()))))))))
match fieldDecl(hasParent(cxxRecordDecl(hasName("::TSessionParts"))), hasType(qualType(hasCanonicalType(pointerType(pointee(hasCanonicalType(recordType())))))))
"""

# Each match tests sessionOwn (a walk up the tree) last, on the few nodes of
# its kind already matched: tested first, on every expression and statement
# of every unit and header, it was most of the check's time. The getter and
# fallback matches bind their own node and test first that it is outside the
# system headers (most of every unit's tree, as in bare_loops.py); the kept
# function's match reads them too, as a standard template's instance (an
# emplace_back) can make the function from a lambda of ours.
RULES = r"""
set traversal AsIs
set output diag
let part cxxRecordDecl(hasAnyName(@PARTS@))
let partRec hasCanonicalType(recordType(hasDeclaration(part)))
let holder classTemplateSpecializationDecl(hasAnyName("::QPointer", "::QSharedPointer", "::QWeakPointer", "::std::shared_ptr", "::std::weak_ptr"), hasTemplateArgument(0, refersToType(qualType(partRec))))
let heldRec hasCanonicalType(recordType(hasDeclaration(holder)))
let partOrHeld qualType(anyOf(partRec, heldRec))
let partT qualType(anyOf(partRec, heldRec, hasCanonicalType(pointerType(pointee(partOrHeld))), hasCanonicalType(referenceType(pointee(partOrHeld)))))
let getterT qualType(hasCanonicalType(recordType(hasDeclaration(classTemplateSpecializationDecl(hasName("::std::function"), hasMethod(cxxMethodDecl(hasOverloadedOperatorName("()"), returns(partT))))))))
let sessT qualType(anyOf(partT, getterT))
let fnT qualType(hasCanonicalType(recordType(hasDeclaration(classTemplateSpecializationDecl(hasName("::std::function"))))))
let wholeT hasCanonicalType(recordType(hasDeclaration(cxxRecordDecl(hasName("::TClientSession")))))
let callOrMake anyOf(callExpr(), cxxConstructExpr())
let handed expr(hasType(qualType(wholeT)), hasParent(expr(anyOf(callOrMake, implicitCastExpr(hasParent(expr(callOrMake)))))))
let ownCall cxxMethodDecl(ofClass(equalsBoundNode("closure")))
let nestedCall cxxMethodDecl(ofClass(cxxRecordDecl(isLambda(), hasDeclContext(ownCall))))
let inside varDecl(hasDeclContext(anyOf(ownCall, nestedCall, cxxMethodDecl(ofClass(cxxRecordDecl(isLambda(), hasDeclContext(nestedCall)))))), unless(hasParent(lambdaExpr())))
let local ignoringParenImpCasts(declRefExpr(to(inside)))
let closureObject hasObjectExpression(expr(hasType(qualType(hasCanonicalType(recordType(hasDeclaration(cxxRecordDecl(isLambda()))))))))
let own ignoringParenImpCasts(cxxThisExpr())
let varObj expr(anyOf(declRefExpr(to(varDecl(hasType(sessT), unless(inside)))), memberExpr(member(fieldDecl(hasType(sessT))), unless(hasObjectExpression(anyOf(local, own))), unless(closureObject)), callExpr(hasType(sessT), callee(functionDecl(unless(cxxMethodDecl()))), unless(hasAnyArgument(local)))))
let ownObj expr(anyOf(memberExpr(member(fieldDecl(hasType(sessT))), hasObjectExpression(own)), cxxMemberCallExpr(hasType(sessT), on(own))))
let reachVar expr(unless(handed), varObj).bind("reach")
let reachOwn expr(unless(handed), ownObj).bind("reach")
let call hasOverloadedOperatorName("()")
let callVar cxxMethodDecl(call, hasBody(hasDescendant(reachVar)))
let callOwn cxxMethodDecl(call, unless(returns(voidType())), hasBody(hasDescendant(reachOwn)))
let reaches anyOf(hasMethod(callVar), hasMethod(callOwn), has(functionTemplateDecl(has(callVar))), has(functionTemplateDecl(has(callOwn))))
let closureT hasUnqualifiedDesugaredType(recordType(hasDeclaration(cxxRecordDecl(decl().bind("closure"), isLambda(), reaches))))
let made expr(equalsBoundNode("make"))
let passed hasAncestor(materializeTemporaryExpr(hasType(isConstQualified()), has(expr(anyOf(made, has(expr(anyOf(made, has(expr(anyOf(made, has(made))))))))))))
let sessionOwn hasAncestor(cxxMethodDecl(ofClass(part)))
let fnValueT qualType(hasCanonicalType(recordType(hasDeclaration(classTemplateSpecializationDecl(hasName("::std::function"), hasMethod(cxxMethodDecl(call, unless(returns(voidType())))))))))
let binder callee(functionDecl(hasAnyName("::std::bind", "::std::bind_front")))
let partMethod hasArgument(0, ignoringParenImpCasts(unaryOperator(hasUnaryOperand(declRefExpr(to(cxxMethodDecl(ofClass(part))))))))
let boundVar ignoringImplicit(callExpr(binder, anyOf(hasAnyArgument(expr(anyOf(reachVar, hasDescendant(reachVar)))), allOf(partMethod, hasArgument(1, expr(anyOf(varObj, hasDescendant(varObj))))))).bind("bind"))
let boundOwn ignoringImplicit(callExpr(binder, anyOf(hasAnyArgument(expr(anyOf(reachOwn, hasDescendant(reachOwn)))), allOf(partMethod, hasArgument(1, expr(anyOf(ownObj, hasDescendant(ownObj))))))).bind("bind"))
let keptVar expr(anyOf(hasType(closureT), boundVar))
let keptValue expr(anyOf(keptVar, boundOwn))
match expr(anyOf(cxxConstructExpr(expr().bind("make"), hasType(fnT), hasArgument(0, keptVar), unless(passed)), cxxConstructExpr(expr().bind("make"), hasType(fnValueT), hasArgument(0, keptValue), unless(passed)), cxxOperatorCallExpr(hasOverloadedOperatorName("="), hasArgument(0, hasType(fnT)), hasArgument(1, keptVar)), cxxOperatorCallExpr(hasOverloadedOperatorName("="), hasArgument(0, hasType(fnValueT)), hasArgument(1, keptValue))), unless(sessionOwn))
match declaratorDecl(unless(isExpansionInSystemHeader()), hasType(getterT)).bind("getter")
let wholeHeld hasCanonicalType(recordType(hasDeclaration(classTemplateSpecializationDecl(hasTemplateArgument(0, refersToType(qualType(wholeT)))))))
let seamT qualType(anyOf(hasCanonicalType(pointerType(pointee(partRec))), heldRec), unless(hasCanonicalType(pointerType(pointee(wholeT)))), unless(wholeHeld))
let seam memberExpr(member(fieldDecl(hasType(seamT)).bind("seam")))
let fnTest expr(anyOf(cxxMemberCallExpr(callee(cxxConversionDecl()), on(expr(hasType(fnT)))), cxxOperatorCallExpr(hasAnyOverloadedOperatorName("==", "!="), hasAnyArgument(expr(hasType(fnT))))))
let seamTest expr(anyOf(cxxMemberCallExpr(callee(cxxConversionDecl()), on(seam)), cxxOperatorCallExpr(hasAnyOverloadedOperatorName("==", "!="), hasAnyArgument(ignoringParenImpCasts(seam))), implicitCastExpr(hasCastKind("CK_PointerToBoolean"), hasSourceExpression(ignoringParenImpCasts(seam))), binaryOperator(hasAnyOperatorName("==", "!="), hasEitherOperand(ignoringParenImpCasts(seam)))))
let fnTestIn expr(anyOf(fnTest, has(expr(anyOf(fnTest, has(expr(anyOf(fnTest, has(fnTest)))))))))
let seamTestIn expr(anyOf(seamTest, has(expr(anyOf(seamTest, has(expr(anyOf(seamTest, has(seamTest)))))))))
let fnCond expr(anyOf(fnTestIn, has(fnTestIn)))
let seamCond expr(anyOf(seamTestIn, has(seamTestIn)))
let used expr(hasType(sessT), unless(handed), unless(cxxThisExpr()), unless(memberExpr(closureObject))).bind("reach")
let fnUses stmt(anyOf(used, hasDescendant(used)))
let wholeAny qualType(anyOf(wholeT, hasCanonicalType(pointerType(pointee(qualType(wholeT)))), wholeHeld))
let sessionRead expr(hasType(wholeAny), unless(handed)).bind("reach")
let seamUses stmt(anyOf(sessionRead, hasDescendant(sessionRead)))
let exits stmt(anyOf(returnStmt(), compoundStmt(has(returnStmt()))))
match stmt(unless(isExpansionInSystemHeader()), anyOf(@FALLBACKS@), unless(sessionOwn))
"""

# A test of a function object, or of a part kept beside the session, that
# chooses between it and the session: in an if, a ?: or an early return.
FALLBACK_FORMS = [
    'ifStmt(hasCondition({cond}), anyOf(hasThen({uses}), hasElse({uses}))).bind("fallback")',
    'conditionalOperator(hasCondition({cond}), anyOf(hasTrueExpression({uses}), '
    'hasFalseExpression({uses}))).bind("fallback")',
    'compoundStmt(has(ifStmt(hasCondition({cond}), hasThen(exits), unless(hasElse(stmt())))'
    '.bind("fallback")), has(stmt(unless(equalsBoundNode("fallback")), {uses})))',
]
RULES = RULES.replace("@FALLBACKS@", ", ".join(
    form.format(cond=cond, uses=uses) for cond, uses in [("fnCond", "fnUses"), ("seamCond", "seamUses")]
    for form in FALLBACK_FORMS))

KINDS = {
    "closure": "a function object reaches the session",
    "getter": "a function object hands out the session or a part",
    "bind": "a bound call reaches the session",
    "fallback": "a function object or a part kept beside the session is read before it",
}


def parts_of(binary, db_dir, session_unit):
    names = set(CORE_PARTS)
    for line in ast_units.clang_query(binary, db_dir, DISCOVER, [session_unit]).splitlines():
        decl = re.match(r"^(CXXMethodDecl|FieldDecl) .* '(?:const )?(?:class |struct )?(\w+) ?[*&]", line)
        if decl:
            names.add("::" + decl.group(2))
    if len(names) == len(CORE_PARTS):
        raise RuntimeError("the session's parts were not found in " + session_unit)
    return sorted(names)


def query(binary, db, root, pch=True):
    """The rules, over the session's parts as this tree has them (read
    without the library's precompiled header when pch is false: before the
    build made it)."""
    with tempfile.TemporaryDirectory() as own_db:
        probe = os.path.join(own_db, "SessionPartsProbe.cpp")
        with open(probe, "w") as out:
            out.write('#include "ClientSession.h"\n')
        unit = ast_units.unit_of(db, os.path.join(root, FIXTURE_UNIT))
        ast_units.fixture_db(unit if pch else ast_units.without_pch(unit), [probe], own_db)
        parts = parts_of(binary, own_db, probe)
    return RULES.replace("@PARTS@", ", ".join('"%s"' % p for p in parts))


def findings(outputs, keep):
    """Each match as (file, line, what it is), once, where keep(file)
    holds; with the first line it reaches, where it reaches one."""
    found = {}
    for output in outputs:
        for bound in ast_units.matches(output):
            for kind in KINDS:
                if kind in bound and keep(bound[kind][0]):
                    reached = bound.get("reach", (None, 0))[1]
                    key = bound[kind] + (kind,)
                    found[key] = min(found.get(key, reached), reached)
    return [(path, line, KINDS[kind] + (" (line %d)" % reached if reached else ""))
            for (path, line, kind), reached in sorted(found.items())]


def allowed(path, line, root):
    return any(path == os.path.join(root, "Client", "Main", file) and
               text in ast_units.source_line(path, line) for file, text in ALLOWED)


if __name__ == "__main__":
    sys.exit(ast_units.run_check(sys.modules[__name__]))
