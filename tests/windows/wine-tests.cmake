# The tests of a Windows build (cmake/mingw-w64-x86_64.cmake), run by CTest
# under Wine (CMAKE_CROSSCOMPILING_EMULATOR); scripts/windows-test runs them.
# Included by tests/CMakeLists.txt in place of the Linux lists.
#
# Every test program is looked at here. One that needs what a Windows
# program under Wine cannot have is registered all the same, as a CTest test
# that prints why it does not run and counts as skipped:
#   - the simulator (tools/modemsim is a Linux program; Wine starts a Linux
#     program but can neither wait for it nor end it),
#   - pseudo-terminals (Wine's serial ports never receive from one),
#   - a PostgreSQL server of its own (a Linux program too), POSIX headers.
# brenox-cli.exe against the simulator, over TCP, with SQLite and PostgreSQL,
# and the installer are tested from the Linux build (tests/windows/*.cpp).

# The tests are the ones tests/CMakeLists.txt names (TESTS,
# ENGINE_ONLY_TESTS, ENGINE_TESTS):
# read from there, so that a test added to the Linux lists is run or
# skipped here too, never left out unseen.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt _lists)
set(_window_tests)
set(_engine_tests)
foreach(list TESTS ENGINE_ONLY_TESTS ENGINE_TESTS)
    if(NOT _lists MATCHES "set\\(${list}([^)]*)\\)")
        message(FATAL_ERROR "tests/CMakeLists.txt names no ${list}")
    endif()
    string(REGEX MATCHALL "tst_[a-z0-9_]+" _names "${CMAKE_MATCH_1}")
    foreach(name ${_names})
        if(NOT list STREQUAL "ENGINE_TESTS")
            list(APPEND _window_tests ${name}.cpp)
        else()
            list(APPEND _engine_tests engine/${name}.cpp)
        endif()
    endforeach()
endforeach()

# What a test's source shows it needs, and the reason printed when it skips.
set(_needs
    "ModemSim|support/modemsim\\.h|support/batchfleet\\.h|MODEMSIM_PATH"
    "needs the simulator, a Linux program that a Windows program under Wine cannot run as its child"
    "PtyPeer|support/ptypeer\\.h"
    "needs pseudo-terminals, which a serial port under Wine never receives from"
    "PgServer|support/pgserver\\.h"
    "needs a PostgreSQL server of its own, a Linux program"
    "BRENOXCLI_PATH"
    "needs brenox-cli against the simulator (tested under Wine from the Linux build: tst_windowscli)"
    "#include <(sys/[a-z]+|unistd|termios|fcntl)\\.h>"
    "needs POSIX system calls (and has no Windows form: no Q_OS_WIN in it)")

# Tests of what only Linux has, named with the reason.
set(_linux_only
    tst_testfolders "checks the XDG folders and POSIX permissions of a Linux test process (a Windows test process's own registry key: tst_windowsplatform)")

# Cases run once more on the real Windows platform plugin (under Xvfb):
# under Wine the offscreen platform's own font list has no fixed-pitch face
# for a typewriter font, so the log's lines measure wider than on Windows.
# (The whole programs cannot: there file dialogs are Windows' own.)
set(_on_the_windows_platform tst_commlog sixteenByteLinesFitTheFirstSize)

set(WINE_SUPPORT_SOURCES
    support/fakedevice.cpp
    support/fakedevice.h
    support/scriptedmodem.cpp
    support/scriptedmodem.h
    support/testchannel.h
    support/testlogsink.h
    support/testprogresssink.cpp
    support/testprogresssink.h
    support/mainwindowfixture.cpp
    support/mainwindowfixture.h
    support/modaldriver.cpp
    support/modaldriver.h
    support/testsupport.cpp
    support/testwidgets.cpp
    support/testwidgets.h)
add_library(brenoxtestsupport STATIC ${WINE_SUPPORT_SOURCES})
target_link_libraries(brenoxtestsupport PUBLIC brenoxgui Qt5::Test)
target_include_directories(brenoxtestsupport PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(brenoxtestsupport PUBLIC TESTS_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
add_library(brenoxtestfolders OBJECT support/testfolders.cpp support/testfolders.h)
# The window's tests are written against the precompiled QtTest and
# QtWidgets headers of the Linux build: the same here.
add_library(brenoxtestpch OBJECT support/precompiled.cpp)
target_link_libraries(brenoxtestpch PRIVATE brenoxtestsupport)
# (winsock2.h before windows.h, which QtWidgets brings: tst_vchannelsocket.)
target_precompile_headers(brenoxtestpch PRIVATE <winsock2.h> <QtTest> <QtWidgets>)
target_link_libraries(brenoxtestfolders PUBLIC Qt5::Core)
target_include_directories(brenoxtestfolders PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

# Under Wine a Windows program sees QT_* only spelled WINEQT_*, and PATH as
# WINEPATH; QtTest prints nothing without forced logging to stderr.
# WINEPATH, the plugin and font folders and the display come from
# scripts/wine-env.
set(BRENOX_WINE_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen"
    "WINEQT_QPA_PLATFORM=offscreen"
    "WINEQT_FORCE_STDERR_LOGGING=1"
    "WINEQT_LOGGING_RULES=*.debug=false"
    "WINEDEBUG=-all")

set(WINE_TESTS)
foreach(source ${_window_tests} ${_engine_tests})
    get_filename_component(name ${source} NAME_WE)
    file(READ ${CMAKE_CURRENT_SOURCE_DIR}/${source} _text)
    set(reason)
    list(FIND _linux_only ${name} _at)
    if(_at GREATER -1)
        math(EXPR _at "${_at} + 1")
        list(GET _linux_only ${_at} reason)
    endif()
    list(LENGTH _needs _count)
    math(EXPR _last "${_count} - 1")
    foreach(i RANGE 0 ${_last} 2)
        math(EXPR j "${i} + 1")
        list(GET _needs ${i} pattern)
        list(GET _needs ${j} why)
        if(NOT reason AND _text MATCHES "${pattern}"
           AND NOT (pattern MATCHES "^#include" AND _text MATCHES "Q_OS_WIN"))
            set(reason "${why}")
            break()
        endif()
    endforeach()
    if(reason)
        add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo
                 "SKIPPED under Wine: ${name}: ${reason}; it runs in the Linux build")
        set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED under Wine")
        continue()
    endif()
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE brenoxtestfolders brenoxtestsupport ws2_32)
    if(NOT source MATCHES "^engine/")
        target_precompile_headers(${name} REUSE_FROM brenoxtestpch)
    endif()
    add_dependencies(${name} translations)
    add_test(NAME ${name} COMMAND ${name})
    # The longest takes some 20 s: a program that hangs under Wine costs
    # three minutes, not ten.
    set_tests_properties(${name} PROPERTIES TIMEOUT 180 ENVIRONMENT "${BRENOX_WINE_ENVIRONMENT}")
    list(APPEND WINE_TESTS ${name})
endforeach()

list(GET _on_the_windows_platform 0 _program)
list(GET _on_the_windows_platform 1 _case)
set(_environment ${BRENOX_WINE_ENVIRONMENT})
list(TRANSFORM _environment REPLACE "=offscreen$" "=windows")
add_test(NAME ${_program}_windowsplatform COMMAND ${_program} ${_case})
set_tests_properties(${_program}_windowsplatform PROPERTIES TIMEOUT 600 ENVIRONMENT "${_environment}")

# Windows itself, on the real platform plugin: style, registry, folders,
# version resources, the console.
add_executable(tst_windowsplatform windows/tst_windowsplatform.cpp)
target_link_libraries(tst_windowsplatform PRIVATE brenoxtestfolders brenoxtestsupport brenoxcli version)
target_compile_definitions(tst_windowsplatform PRIVATE
    BRENOX_EXE="$<TARGET_FILE:brenox>" BRENOXCLI_EXE="$<TARGET_FILE:brenox-cli>")
add_dependencies(tst_windowsplatform brenox brenox-cli)
add_test(NAME tst_windowsplatform COMMAND tst_windowsplatform)
set_tests_properties(tst_windowsplatform PROPERTIES TIMEOUT 600
    ENVIRONMENT "WINEQT_QPA_PLATFORM=windows;WINEQT_FORCE_STDERR_LOGGING=1;WINEDEBUG=-all")
list(APPEND WINE_TESTS tst_windowsplatform)

# For tst_windowscli (Linux build): a console of its own to type into and
# press Ctrl+C on.
enable_language(C)
add_executable(consoledriver windows/consoledriver.c)

if(TARGET tst_commandline)
    add_dependencies(tst_commandline brenox)
endif()

add_custom_target(tests_and_programs)
add_dependencies(tests_and_programs ${WINE_TESTS} brenox brenox-cli translations consoledriver)
