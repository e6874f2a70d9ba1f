#!/bin/sh
# Lists every nested event loop that window code starts past the toolkit's
# RunNestedLoop (VTUI_NestedLoops.h): a bare exec() of a dialog or menu, a
# local QEventLoop, processEvents, or one of Qt's static dialogs (which run
# their own exec); fails when there is one. The application's own main loop
# (main.cpp) and the two units that run the loops are left out.
# usage: bare_loops.sh <folder>...
found=$(grep -rnE --include='*.h' --include='*.cpp' \
    -e '(\.|->)exec\(\)' -e 'QEventLoop' -e 'processEvents' \
    -e 'QColorDialog::getColor|QFileDialog::get[A-Za-z]*\(|QInputDialog::get|QMessageBox::(information|warning|critical|question|about)\(' \
    "$@" | grep -vE '(^|/)(main\.cpp|VTUI_NestedLoops\.(h|cpp)|VTUI_ModalForm\.(h|cpp)):')
if [ -n "$found" ]; then
    echo "$found"
    echo "a nested loop outside RunNestedLoop (VTUI_NestedLoops.h): use it, or ExecDialog"
    exit 1
fi
