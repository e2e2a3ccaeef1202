# Installation as desktop programs: `cmake --install build [--prefix DIR]`
# or `make install PREFIX=DIR` puts
#   bin/domivale, bin/clipdemo
#   share/applications/org.domivale.domivale.desktop, org.domivale.clipdemo.desktop
#   share/metainfo/org.domivale.domivale.metainfo.xml, org.domivale.clipdemo.metainfo.xml
#   share/icons/hicolor/scalable/apps/domivale.svg, clipdemo.svg
#   share/icons/hicolor/NxN/apps/domivale.png, clipdemo.png  N = 16 24 32 48 64 128 256
#   share/man/man1/domivale.1.gz, clipdemo.1.gz
#   share/doc/domivale/README.md, copyright, changelog.gz
#   share/doc/domivale/examples/homes.txt  the sample listing
#   share/clipdemo/TARVO.AVI          the demo clip; clipdemo's entry starts it there
# The desktop entries are written at install time with the prefix's
# absolute paths (desktop/install_entries.cmake). The Debian packages
# (debian/) share these files out between domivale and clipdemo.
include(GNUInstallDirs)

# The ids under which desktops and software centres know the programs.
set(DOMIVALE_APP_ID org.domivale.domivale)
set(CLIPDEMO_APP_ID org.domivale.clipdemo)

install(TARGETS domivale clipdemo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (make install, the package) also drops the compilers'
# notes, as Debian strips its own programs.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(program domivale clipdemo)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()
")

set(ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The windows' own icons: domivale's green conifer, clipdemo's film strip.
install(FILES ${PROJECT_SOURCE_DIR}/resources/images/conifer.svg
        DESTINATION ${ICON_DIR} RENAME domivale.svg)
install(FILES ${PROJECT_SOURCE_DIR}/clipdemo/images/film_strip.svg
        DESTINATION ${ICON_DIR} RENAME clipdemo.svg)

# The same icons at the theme's fixed sizes, for the desktops and menus that
# take no SVG; made at build time (tools/make_icon).
set(ICON_SIZES 16 24 32 48 64 128 256)
set(icons "")
foreach(size ${ICON_SIZES})
    foreach(pair "domivale:resources/images/conifer.svg" "clipdemo:clipdemo/images/film_strip.svg")
        string(REPLACE ":" ";" pair "${pair}")
        list(GET pair 0 program)
        list(GET pair 1 svg)
        set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${program}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
            COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                    $<TARGET_FILE:make_icon> ${PROJECT_SOURCE_DIR}/${svg} ${size} ${png}
            DEPENDS make_icon ${PROJECT_SOURCE_DIR}/${svg}
            VERBATIM)
        list(APPEND icons ${png})
        install(FILES ${png}
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
endforeach()
add_custom_target(sized_icons ALL DEPENDS ${icons})

# Written into bin/ by the build (tools/), where `make clipdemo` plays it.
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/TARVO.AVI
        DESTINATION ${CMAKE_INSTALL_DATADIR}/clipdemo)

# AppStream metadata, so that software centres list the programs.
foreach(id ${DOMIVALE_APP_ID} ${CLIPDEMO_APP_ID})
    configure_file(${PROJECT_SOURCE_DIR}/desktop/${id}.metainfo.xml.in
                   ${CMAKE_BINARY_DIR}/metainfo/${id}.metainfo.xml @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/metainfo/${id}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endforeach()

# The README (which also tells the listing file's format), the sample
# listing as an example, the licence and changelog as Debian keeps them
# (debian/), and the manual pages, compressed as the Debian policy asks.
set(DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/domivale)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/debian/copyright
        DESTINATION ${DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/homes.txt DESTINATION ${DOC_DIR}/examples)

set(compressed "")
foreach(page debian/changelog packaging/domivale.1 packaging/clipdemo.1)
    get_filename_component(name ${page} NAME)
    set(out ${CMAKE_BINARY_DIR}/doc/${name}.gz)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
        COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/${page} > ${out}
        DEPENDS ${PROJECT_SOURCE_DIR}/${page}
        VERBATIM)
    list(APPEND compressed ${out})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed})
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION ${DOC_DIR})
install(FILES ${CMAKE_BINARY_DIR}/doc/domivale.1.gz ${CMAKE_BINARY_DIR}/doc/clipdemo.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(CODE "
    set(DESKTOP_DOMIVALE_ID \"${DOMIVALE_APP_ID}\")
    set(DESKTOP_CLIPDEMO_ID \"${CLIPDEMO_APP_ID}\")
    set(DESKTOP_SOURCE_DIR \"${PROJECT_SOURCE_DIR}/desktop\")
    set(DESKTOP_STAGE_DIR \"${CMAKE_BINARY_DIR}/desktop-entries\")
    set(DESKTOP_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(DESKTOP_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
    include(\"${PROJECT_SOURCE_DIR}/desktop/install_entries.cmake\")
")
