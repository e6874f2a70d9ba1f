# Precompiled headers. Nearly all of a unit's parse is the standard library
# and Qt (a list view's unit: 75,000 lines of the standard library, 30,000 of
# Qt, 2,700 of ours), so each library and each test folder compiles those
# once instead of in every unit. The sets follow what a target may see: the
# core has no Gui, nothing below the toolkit has Widgets.
# VT_PCH=OFF builds without them (to check that every unit includes what it
# uses).
option(VT_PCH "Precompile the standard and Qt headers every unit includes" ON)

set(VT_PCH_STD
  <algorithm> <array> <atomic> <chrono> <condition_variable> <cstdint> <cstring>
  <deque> <functional> <map> <memory> <mutex> <optional> <set> <string> <thread>
  <unordered_map> <utility> <vector>)
set(VT_PCH_CORE
  ${VT_PCH_STD}
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QElapsedTimer> <QFile>
  <QFileInfo> <QHash> <QList> <QObject> <QPointer> <QSet> <QString> <QStringList>
  <QTimer> <QUrl> <QVariant>)
set(VT_PCH_GUI ${VT_PCH_CORE} <QColor> <QFont> <QImage> <QPainter> <QRect>)
set(VT_PCH_WIDGETS
  ${VT_PCH_GUI}
  <QAction> <QApplication> <QKeyEvent> <QLabel> <QMouseEvent> <QScreen> <QWidget>)

# vt_precompile(<target> CORE|GUI|WIDGETS [<project headers...>])
# The project headers (absolute paths, or bare names on the target's include
# path) are for a
# target whose units nearly all include them, and whose meaning no unit's
# own definitions change.
function(vt_precompile target kind)
  if(NOT VT_PCH)
    return()
  endif()
  set(_own "")
  foreach(_header ${ARGN})
    if(IS_ABSOLUTE ${_header})
      list(APPEND _own ${_header})
    else()
      list(APPEND _own "\"${_header}\"")
    endif()
  endforeach()
  target_precompile_headers(${target} PRIVATE ${VT_PCH_${kind}} ${_own})
endfunction()

# The test programs of one folder share one header: a small anchor library
# compiles it with the folder's libraries, and each program reuses it.
# Besides the standard library, Qt and the test framework it may hold the
# folder's own most included headers (SHARED_HEADERS, after the libraries):
# a name with a folder is a path under tests/, a bare name is found on the
# libraries' include path. Only headers whose meaning no per-program
# definition changes (no VT_APPROOT) may go there. Inside the precompiled
# header they count as system headers, so the VT_PCH=OFF build is the one
# that warns about them.
# vt_test_precompile(<anchor> <libraries...> [SHARED_HEADERS <headers...>])
function(vt_test_precompile anchor)
  if(NOT VT_PCH)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 _pch "" "" "SHARED_HEADERS")
  set(_shared "")
  foreach(_header ${_pch_SHARED_HEADERS})
    if(_header MATCHES "/")
      list(APPEND _shared ${VT_TESTS_DIR}/${_header})
    else()
      list(APPEND _shared "\"${_header}\"")
    endif()
  endforeach()
  set(_libs ${_pch_UNPARSED_ARGUMENTS})
  set(_src ${CMAKE_CURRENT_BINARY_DIR}/${anchor}.cpp)
  if(NOT EXISTS ${_src})
    file(WRITE ${_src} "// Anchors the precompiled header of one test folder.\n")
  endif()
  add_library(${anchor} STATIC ${_src})
  # vt_sanitizers as the programs get it from vt_test_main: the header must be
  # compiled with the flags of the units that take it.
  target_link_libraries(${anchor} PRIVATE ${_libs} vt_test_main vt_sanitizers GTest::gtest GTest::gmock)
  target_compile_options(${anchor} PRIVATE ${VT_TEST_DEBUG_OPTIONS})
  set(_kind CORE)
  foreach(_lib ${_libs})
    if(_lib MATCHES "^(ui|facade|lists|chat|dialogs|shell|platform_ui|vt_ui_test_main|vt_shell_test_main)$")
      set(_kind WIDGETS)
    elseif(_kind STREQUAL "CORE" AND _lib MATCHES "^(common|core|managers|engine|models|vtassets_lib)$")
      set(_kind GUI)
    endif()
  endforeach()
  target_precompile_headers(${anchor} PRIVATE ${VT_PCH_${_kind}} <gtest/gtest.h> <gmock/gmock.h> ${_shared})
endfunction()
