# Installation layout and the Debian package. Included at the end of the
# top-level CMakeLists.txt, after every program target is known.
#
#   cmake --install <build> [--prefix DIR]   lays the programs out under DIR
#   scripts/package                          builds brenox_<version>_<arch>.deb
#
# The programs find their catalogues in share/brenox/translations beside bin/
# (settings/vtranslations.h), so an installed tree can be moved as a whole.

include(GNUInstallDirs)

set(PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
# Debian wants the documentation folder named after the package, in lower case.
set(BRENOX_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/brenox)
set(BRENOX_APP_ID org.velkora.brenox)

# Directories that install() creates: 0755 whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Everything an installation holds besides the compiled programs; built by
# default, and the one target scripts/package asks for.
add_custom_target(package_contents ALL)
add_dependencies(package_contents brenox translations)

# --- programs ----------------------------------------------------------------
install(TARGETS brenox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET brenox-cli)
    install(TARGETS brenox-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    add_dependencies(package_contents brenox-cli)
endif()
if(TARGET modemsim)
    # Installed under a name of the package's own: "modemsim" alone would
    # claim a generic name in /usr/bin.
    install(PROGRAMS $<TARGET_FILE:modemsim> DESTINATION ${CMAKE_INSTALL_BINDIR}
            RENAME brenox-modemsim)
    # install(TARGETS) strips on "cmake --install --strip" and in CPack;
    # a renamed program needs the same by hand.
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\"
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/brenox-modemsim\")
        endif()")
    add_dependencies(package_contents modemsim)
endif()

install(FILES ${QM_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/brenox/translations)

# --- desktop integration (freedesktop.org systems) -----------------------------
if(UNIX AND NOT APPLE)
    install(FILES ${PACKAGING_DIR}/${BRENOX_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PACKAGING_DIR}/${BRENOX_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${PACKAGING_DIR}/brenox.mime.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME brenox.xml)
    install(FILES ${PACKAGING_DIR}/brenox.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

    # Bitmap icons for desktops and menus that do not draw SVG, rendered
    # from the one drawing.
    find_program(RSVG_CONVERT rsvg-convert)
    if(RSVG_CONVERT)
        foreach(size 16 22 24 32 48 64 128 256)
            set(png ${PACKAGING_OUT}/icons/${size}x${size}/brenox.png)
            add_custom_command(OUTPUT ${png}
                COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGING_OUT}/icons/${size}x${size}
                COMMAND ${RSVG_CONVERT} --width ${size} --height ${size}
                        --output ${png} ${PACKAGING_DIR}/brenox.svg
                DEPENDS ${PACKAGING_DIR}/brenox.svg
                COMMENT "Rendering the ${size}x${size} icon"
                VERBATIM)
            list(APPEND ICON_PNGS ${png})
            install(FILES ${png}
                    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
        endforeach()
        add_custom_target(icons DEPENDS ${ICON_PNGS})
        add_dependencies(package_contents icons)
    else()
        message(STATUS "rsvg-convert not found: only the scalable icon is installed")
    endif()

    # Manual pages carry the version from project(); Debian wants them
    # compressed with gzip -9n (no name, no time stamp: reproducible).
    find_program(GZIP_PROGRAM gzip)
    set(MAN_PAGES brenox brenox-modemsim)
    if(TARGET brenox-cli)
        list(APPEND MAN_PAGES brenox-cli)
    endif()
    if(GZIP_PROGRAM)
        foreach(page ${MAN_PAGES})
            set(roff ${PACKAGING_OUT}/man/${page}.1)
            configure_file(${PACKAGING_DIR}/man/${page}.1 ${roff} @ONLY)
            add_custom_command(OUTPUT ${roff}.gz
                COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" ${GZIP_PROGRAM} ${roff} ${roff}.gz
                DEPENDS ${roff}
                COMMENT "Compressing the manual page ${page}(1)"
                VERBATIM)
            list(APPEND MAN_GZ ${roff}.gz)
        endforeach()
        add_custom_target(manpages DEPENDS ${MAN_GZ})
        add_dependencies(package_contents manpages)
        install(FILES ${MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    else()
        message(STATUS "gzip not found: no manual pages are installed")
    endif()

    if(EXISTS ${CMAKE_SOURCE_DIR}/cli/brenox-cli.bash-completion)
        install(FILES ${CMAKE_SOURCE_DIR}/cli/brenox-cli.bash-completion
                DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
                RENAME brenox-cli)
    endif()

    # The licence and the history, where Debian looks for them. The version
    # has no Debian revision (the packaging lives with the program), which
    # makes it a native package: its changelog is changelog.gz.
    install(FILES ${PACKAGING_DIR}/debian/copyright DESTINATION ${BRENOX_DOCDIR})
    if(GZIP_PROGRAM)
        set(changelog_gz ${PACKAGING_OUT}/changelog.gz)
        add_custom_command(OUTPUT ${changelog_gz}
            COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\""
                    ${GZIP_PROGRAM} ${PACKAGING_DIR}/debian/changelog ${changelog_gz}
            DEPENDS ${PACKAGING_DIR}/debian/changelog
            COMMENT "Compressing the Debian changelog"
            VERBATIM)
        add_custom_target(debian_changelog DEPENDS ${changelog_gz})
        add_dependencies(package_contents debian_changelog)
        install(FILES ${changelog_gz} DESTINATION ${BRENOX_DOCDIR})
    endif()
endif()

# --- the Debian package (CPack) ----------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brenox)
set(CPACK_PACKAGE_VENDOR Velkora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Brenox Developers <brenox@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for Velkora GSM/3G data modems")
# Read here rather than named as CPACK_PACKAGE_DESCRIPTION_FILE, which CPack
# escapes for XML (an apostrophe would reach the control file as "&apos;").
file(READ ${PACKAGING_DIR}/debian/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://example.org/brenox/)
# Depends: from the libraries the programs link, through dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts in Russian (file dialogs, standard buttons); the window
# works without them, in English there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qttranslations5-l10n")
# The fleet inventory: Qt SQL's drivers are plugins, which dpkg-shlibdeps
# cannot see. The default inventory is an SQLite file; a team's shared one
# is PostgreSQL.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5sql5-sqlite")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libqt5sql5-psql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
