# Cross-compiling for Windows x86-64 with MinGW-w64 (the posix thread model,
# which Qt needs) against the Qt that scripts/windows-qt builds.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
# BRENOX_QT_MINGW (a cache variable or the environment) names that Qt's
# folder; default ~/.cache/brenox/qt5-mingw-5.15.8.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_triple x86_64-w64-mingw32)

find_program(CMAKE_C_COMPILER NAMES ${_triple}-gcc-posix ${_triple}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${_triple}-g++-posix ${_triple}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_triple}-windres REQUIRED)
set(CMAKE_AR ${_triple}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${_triple}-ranlib CACHE FILEPATH "")
find_program(CMAKE_OBJDUMP NAMES ${_triple}-objdump)
find_program(CMAKE_STRIP NAMES ${_triple}-strip)

if(NOT BRENOX_QT_MINGW)
    if(DEFINED ENV{BRENOX_QT_MINGW})
        set(BRENOX_QT_MINGW $ENV{BRENOX_QT_MINGW})
    else()
        set(BRENOX_QT_MINGW $ENV{HOME}/.cache/brenox/qt5-mingw-5.15.8)
    endif()
endif()
set(BRENOX_QT_MINGW ${BRENOX_QT_MINGW} CACHE PATH "The cross Qt for Windows")
# try_compile projects see the toolchain file again, not the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRENOX_QT_MINGW)

set(CMAKE_FIND_ROOT_PATH /usr/${_triple} ${BRENOX_QT_MINGW})
set(CMAKE_PREFIX_PATH ${BRENOX_QT_MINGW})
# Programs (moc, rcc, uic, lrelease) run here; libraries and headers come
# from the cross folders only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and other programs that the build runs go through Wine.
find_program(BRENOX_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(BRENOX_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${BRENOX_WINE})
endif()

# pkg-config (libsodium) looks into the cross folder only, never at this
# machine's own libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${BRENOX_QT_MINGW}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
