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

file(GLOB _window_tests RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
file(GLOB _engine_tests RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/engine/tst_*.cpp)

# What a test's source shows it needs, and the reason printed when it skips.
set(_needs
    "ModemSim|support/modemsim\\.h|support/batchfleet\\.h|MODEMSIM_PATH"
    "the simulator, a Linux program that a Windows program under Wine cannot run as its child"
    "PtyPeer|support/ptypeer\\.h"
    "pseudo-terminals, which a serial port under Wine never receives from"
    "PgServer|support/pgserver\\.h"
    "a PostgreSQL server of its own, a Linux program"
    "BRENOXCLI_PATH"
    "brenox-cli against the simulator (tested under Wine from the Linux build: tst_windowscli)"
    "#include <(sys/[a-z]+|unistd|termios|fcntl)\\.h>"
    "POSIX system calls")

set(WINE_SUPPORT_SOURCES
    support/fakedevice.cpp
    support/fakedevice.h
    support/scriptedmodem.cpp
    support/scriptedmodem.h
    support/testchannel.h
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
    list(LENGTH _needs _count)
    math(EXPR _last "${_count} - 1")
    foreach(i RANGE 0 ${_last} 2)
        math(EXPR j "${i} + 1")
        list(GET _needs ${i} pattern)
        list(GET _needs ${j} why)
        if(_text MATCHES "${pattern}")
            set(reason "${why}")
            break()
        endif()
    endforeach()
    if(reason)
        add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo
                 "SKIPPED under Wine: ${name} needs ${reason}; it runs in the Linux build")
        set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED under Wine")
        continue()
    endif()
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE brenoxtestfolders brenoxtestsupport)
    add_dependencies(${name} translations)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600 ENVIRONMENT "${BRENOX_WINE_ENVIRONMENT}")
    list(APPEND WINE_TESTS ${name})
endforeach()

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

if(TARGET tst_commandline)
    add_dependencies(tst_commandline brenox)
endif()

add_custom_target(tests_and_programs)
add_dependencies(tests_and_programs ${WINE_TESTS} brenox brenox-cli translations)
