# Windows: the icon and the version resource of both programs, and the
# deployment rules of scripts/windows. Included from the top-level
# CMakeLists.txt when building for Windows (cmake/mingw-w64-x86_64.cmake).

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(BRENOX_WINDOWS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(BRENOX_ICO ${CMAKE_BINARY_DIR}/packaging/brenox.ico)
set(_pngs)
foreach(size 16 24 32 48 64 256)
    set(png ${CMAKE_BINARY_DIR}/packaging/ico/brenox-${size}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/ico
        COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png}
                ${CMAKE_SOURCE_DIR}/packaging/brenox.svg
        DEPENDS ${CMAKE_SOURCE_DIR}/packaging/brenox.svg
        VERBATIM)
    list(APPEND _pngs ${png})
endforeach()
add_custom_command(OUTPUT ${BRENOX_ICO}
    COMMAND Python3::Interpreter ${BRENOX_WINDOWS_DIR}/make-ico.py ${BRENOX_ICO} ${_pngs}
    DEPENDS ${_pngs} ${BRENOX_WINDOWS_DIR}/make-ico.py
    COMMENT "Making the Windows icon"
    VERBATIM)
add_custom_target(windows_icon DEPENDS ${BRENOX_ICO})

# brenox_windows_resource(TARGET DESCRIPTION): icon and version in the .exe.
function(brenox_windows_resource target description)
    set(BRENOX_RC_NAME ${target})
    set(BRENOX_RC_FILE ${target}.exe)
    set(BRENOX_RC_DESCRIPTION ${description})
    set(rc ${CMAKE_BINARY_DIR}/packaging/${target}.rc)
    configure_file(${BRENOX_WINDOWS_DIR}/version.rc.in ${rc} @ONLY)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${BRENOX_ICO})
    target_sources(${target} PRIVATE ${rc})
    add_dependencies(${target} windows_icon)
endfunction()

brenox_windows_resource(brenox "Brenox: configures Velkora GSM/3G data modems")
brenox_windows_resource(brenox-cli "Brenox command line")
