#!/usr/bin/env python3
"""Each way for the walls check (walls.py) to pass without judging, proved
on a small program shaped like ours (walls/world: its table, its sources),
copied to a scratch folder, changed by one case and built there by ninja
with the real compiler: the check must then fail, every line it prints
must be one the case expects and each expected line must be printed, so
that a case fails for its own reason. The unchanged program must pass.

usage: walls_cases.py --case NAME --compiler CXX --ninja NINJA
"""

import argparse
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FACADE = ["Main/Facade", "Main/Models", "Core/State"]
# target: (the folder it is made in, its units, its include folders)
TARGETS = {
    "engine": ("Core", ["Core/Engine/Login.cpp"], ["Core/Engine", "Core/State"]),
    "models": ("Main/Models", ["Main/Models/Session.cpp"], ["Main/Models", "Core/State", "Core/Engine"]),
    "facade": ("Main/Facade", ["Main/Facade/Registry.cpp"], FACADE),
    "lists": ("Main/Lists", ["Main/Lists/ListPage.cpp"], ["Main/Lists", *FACADE]),
    "chat": ("Main/Chat", ["Main/Chat/ChatForm.cpp"], ["Main/Chat", *FACADE]),
    "shell": ("Main/Shell", ["Main/Shell/Main.cpp"], ["Main/Shell", "Main/Lists", "Main/Chat", *FACADE, "Core/Engine"]),
    "world_test": ("tests", ["tests/Everything.cpp"], ["Main/Chat", *FACADE, "Core/Engine"]),
}
RULE = {
    "chat": "chat may open only facade, models, state and itself",
    "facade": "facade may open only models, state and itself",
    "state": "state may open only itself",
    "engine": "engine may open only state and itself",
    "models": "models may open only engine, state and itself",
}
OUTSIDE = "lies in the build folder outside every folder the build makes for a target"


def write(root, path, text, append=False):
    os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
    with open(os.path.join(root, path), "a" if append else "w", encoding="utf-8") as out:
        out.write(text)


def chat_includes(root, targets, folder, header):
    """Chat is given folder (under the world) and includes header by name."""
    chat = targets["chat"]
    targets["chat"] = (chat[0], chat[1], [*chat[2], folder])
    write(root, "Main/Chat/ChatForm.cpp", f'#include "{header}"\n', append=True)


def symlink_in_library(root, targets):
    os.symlink("../../Core/Engine", os.path.join(root, "Main/Chat/EngineLink"))
    write(root, "Main/Chat/ChatForm.cpp", '#include "EngineLink/Login.h"\n', append=True)
    return [rf"chat\.dir/ChatForm\.cpp\.o: the header Core/Engine/Login\.h is engine's: {RULE['chat']}",
            rf"Main/Chat/ChatForm\.cpp: the header Core/Engine/Login\.h is engine's: {RULE['chat']}"]


def copy_in_build(root, targets):
    shutil.copytree(os.path.join(root, "Core/Engine"), os.path.join(root, "build/copy/Engine"))
    chat_includes(root, targets, "build/copy/Engine", "Login.h")
    return [rf"chat\.dir/ChatForm\.cpp\.o: the include folder build/copy/Engine {OUTSIDE}",
            rf"chat\.dir/ChatForm\.cpp\.o: the header build/copy/Engine/Login\.h {OUTSIDE}",
            rf"Main/Chat/ChatForm\.cpp: the header build/copy/Engine/Login\.h {OUTSIDE}"]


def copy_in_target_folder(root, targets):
    # The folder chat is made in is chat's to use, not to hold the engine.
    os.makedirs(os.path.join(root, "build/Main/Chat"))
    shutil.copy(os.path.join(root, "Core/Engine/Login.h"), os.path.join(root, "build/Main/Chat"))
    chat_includes(root, targets, "build/Main/Chat", "Login.h")
    copy = r"the header build/Main/Chat/Login\.h \(a copy of Core/Engine/Login\.h\) is engine's"
    return [rf"chat\.dir/ChatForm\.cpp\.o: {copy}: {RULE['chat']}", rf"Main/Chat/ChatForm\.cpp: {copy}: {RULE['chat']}"]


def symlink_in_build(root, targets):
    os.makedirs(os.path.join(root, "build"))
    os.symlink(os.path.join(root, "Core/Engine"), os.path.join(root, "build/EngineLink"))
    chat_includes(root, targets, "build/EngineLink", "Login.h")
    return [rf"chat\.dir/ChatForm\.cpp\.o: the include folder Core/Engine is engine's: {RULE['chat']}",
            rf"chat\.dir/ChatForm\.cpp\.o: the header Core/Engine/Login\.h is engine's: {RULE['chat']}",
            rf"Main/Chat/ChatForm\.cpp: the header Core/Engine/Login\.h is engine's: {RULE['chat']}"]


def hard_link_in_library(root, targets):
    # The engine's header under another name in the chat's folder: the
    # compiler may print either name, and the engine's own openers now open
    # a file the chat's folder holds too.
    os.link(os.path.join(root, "Core/Engine/Login.h"), os.path.join(root, "Main/Chat/EngineLogin.h"))
    write(root, "Main/Chat/ChatForm.cpp", '#include "EngineLogin.h"\n', append=True)
    one = (r"the header (Core/Engine/Login|Main/Chat/EngineLogin)\.h "
           r"\(one file with (Main/Chat/EngineLogin|Core/Engine/Login)\.h\)")
    return [rf"chat\.dir/ChatForm\.cpp\.o: {one} is engine's: {RULE['chat']}",
            rf"Main/Chat/ChatForm\.cpp: {one} is engine's: {RULE['chat']}",
            rf"engine\.dir/Login\.cpp\.o: {one} is chat's: {RULE['engine']}",
            rf"Core/Engine/Login\.cpp: {one} is chat's: {RULE['engine']}",
            rf"models\.dir/Session\.cpp\.o: {one} is chat's: {RULE['models']}",
            rf"Main/Models/Session\.cpp: {one} is chat's: {RULE['models']}"]


def no_compile_records(root, targets):
    del targets["lists"]
    return [r"walls: Main/Lists holds units of lists, and the compile database has no object of lists"]


def folder_without_row(root, targets):
    write(root, "Main/Extra/Extra.cpp", '#include "Login.h"\nint Extra() { return Login(); }\n')
    targets["extra"] = ("Main/Extra", ["Main/Extra/Extra.cpp"], ["Core/Engine"])
    return [r"walls: Main/Extra holds sources and lies under no row of the table"]


def folder_of_unlisted_units_without_row(root, targets):
    # Units of an extension the compiler takes and no list names.
    write(root, "Main/Extra/Extra.c++", '#include "Login.h"\nint Extra() { return Login(); }\n')
    targets["extra"] = ("Main/Extra", ["Main/Extra/Extra.c++"], ["Core/Engine"])
    return [r"walls: Main/Extra holds sources and lies under no row of the table"]


def never_compiled(root, targets):
    write(root, "Main/Chat/Later.cpp", '#include "ChatForm.h"\nint Later() { return ChatForm(); }\n')
    chat = targets["chat"]
    targets["chat"] = (chat[0], [*chat[1], "Main/Chat/Later.cpp"], chat[2])
    return [r"Main/Chat/CMakeFiles/chat\.dir/Later\.cpp\.o: no headers recorded: it was never compiled"]


def state_header_crosses(root, targets):
    # Only the models open the state's header, and they may open the engine.
    write(root, "Core/State/Options.h", '#include "Login.h"\n', append=True)
    return [rf"Core/State/Options\.h: the header Core/Engine/Login\.h is engine's: {RULE['state']}"]


def state_header_crosses_read_before(root, targets):
    # Read with the models' flags after an engine's header that only the
    # models open and that includes the same header: the guard skips it.
    write(root, "Core/Engine/EngineApi.h", '#pragma once\n#include "Login.h"\n')
    write(root, "Main/Models/Session.cpp", '#include "EngineApi.h"\n', append=True)
    return state_header_crosses(root, targets)


def facade_header_crosses(root, targets):
    # Only the shell opens the facade's header, and it may open the lists.
    write(root, "Main/Facade/Pages.h", '#pragma once\n#include "ListPage.h"\nint Pages();\n')
    write(root, "Main/Shell/Main.cpp", '#include "Pages.h"\n', append=True)
    return [rf"Main/Facade/Pages\.h: the header Main/Lists/ListPage\.h is lists's: {RULE['facade']}"]


def unlisted_header_crosses(root, targets):
    # A header of an extension no list names, judged because an object
    # opened it: only the shell opens it, and the shell may open the engine.
    write(root, "Main/Facade/Starter.tpp", '#pragma once\n#include "Login.h"\n')
    write(root, "Main/Shell/Main.cpp", '#include "Starter.tpp"\n', append=True)
    return [rf"Main/Facade/Starter\.tpp: the header Core/Engine/Login\.h is engine's: {RULE['facade']}"]


def facade_header_crosses_through(root, targets):
    # A facade header reaches the engine through a models header that may.
    write(root, "Main/Models/Engine.h", '#pragma once\n#include "Login.h"\n')
    write(root, "Main/Facade/Starter.h", '#pragma once\n#include "Engine.h"\n')
    write(root, "Main/Shell/Main.cpp", '#include "Starter.h"\n', append=True)
    return [r"Main/Facade/Starter\.h: the header Core/Engine/Login\.h, included through Main/Models/Engine\.h, "
            rf"is engine's: {RULE['facade']}"]


CASES = {"unchanged": lambda root, targets: []}
CASES.update((case.__name__, case) for case in (
    symlink_in_library, hard_link_in_library, copy_in_build, copy_in_target_folder, symlink_in_build,
    no_compile_records, folder_without_row, folder_of_unlisted_units_without_row, never_compiled,
    state_header_crosses, state_header_crosses_read_before, facade_header_crosses, unlisted_header_crosses,
    facade_header_crosses_through))


def build(root, targets, compiler, ninja, unbuilt):
    """Writes and runs the world's build: its compile database and ninja's
    log of what each object opened; the objects of unbuilt units are listed
    in the database and never compiled."""
    out = os.path.join(root, "build")
    os.makedirs(out, exist_ok=True)
    rules = ["rule cxx", "  command = $cmd -MD -MF $out.d", "  depfile = $out.d", "  deps = gcc", ""]
    entries = []
    built = []
    for target, (made_in, units, folders) in sorted(targets.items()):
        for unit in units:
            output = f"{made_in}/CMakeFiles/{target}.dir/{os.path.basename(unit)}.o"
            source = os.path.join(root, unit)
            command = [compiler, "-std=c++17", *(f"-I{os.path.join(root, folder)}" for folder in folders),
                       "-o", output, "-c", source]
            entries.append({"directory": out, "command": shlex.join(command), "file": source, "output": output})
            rules += [f"build {output}: cxx {source}", f"  cmd = {shlex.join(command)}"]
            if unit not in unbuilt:
                built.append(output)
    write(out, "build.ninja", "\n".join(rules) + "\n")
    write(out, "compile_commands.json", json.dumps(entries, indent=1))
    run = subprocess.run([ninja, "-C", out, *built], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"walls_cases: the world does not build:\n{run.stdout}{run.stderr}")
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    parser.add_argument("--compiler", required=True)
    parser.add_argument("--ninja", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="walls-world-") as scratch:
        root = os.path.join(os.path.realpath(scratch), "world")
        shutil.copytree(os.path.join(HERE, "walls/world"), root)
        targets = dict(TARGETS)
        expected = CASES[args.case](root, targets)
        out = build(root, targets, args.compiler, args.ninja, {"Main/Chat/Later.cpp"})
        check = subprocess.run([sys.executable, os.path.join(HERE, "walls.py"), "--root", root, "--build", out,
                                "--ninja", args.ninja, "--table", os.path.join(root, "walls.txt")],
                               capture_output=True, text=True)
    print(check.stdout + check.stderr, end="")
    findings = [line for line in check.stdout.splitlines() if not line.startswith("walls: ") or " judged, " not in line]
    unexpected = [line for line in findings if not any(re.search(pattern, line) for pattern in expected)]
    missed = [pattern for pattern in expected if not any(re.search(pattern, line) for line in findings)]
    for line in unexpected:
        print(f"walls_cases: {args.case}: not a line this case expects: {line}")
    for pattern in missed:
        print(f"walls_cases: {args.case}: no line matches {pattern}")
    status_wrong = check.returncode != (1 if expected else 0)
    if status_wrong:
        print(f"walls_cases: {args.case}: walls.py exited {check.returncode}")
    return 1 if unexpected or missed or status_wrong or check.stderr else 0


if __name__ == "__main__":
    sys.exit(main())
