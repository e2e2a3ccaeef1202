# Installation as desktop programs: `cmake --install build [--prefix DIR]`
# or `make install PREFIX=DIR` puts
#   bin/domivale, bin/clipdemo
#   share/applications/org.domivale.domivale.desktop, org.domivale.clipdemo.desktop
#   share/metainfo/org.domivale.domivale.metainfo.xml, org.domivale.clipdemo.metainfo.xml
#   share/icons/hicolor/scalable/apps/domivale.svg, clipdemo.svg
#   share/man/man1/domivale.1.gz, clipdemo.1.gz
#   share/doc/domivale/copyright, changelog.gz
#   share/clipdemo/TARVO.AVI          the demo clip; clipdemo's entry starts it there
#   share/domivale/examples/homes.txt the sample listing
# The desktop entries are written at install time with the prefix's
# absolute paths (desktop/install_entries.cmake).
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

# Written into bin/ by the build (tools/), where `make clipdemo` plays it.
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/TARVO.AVI
        DESTINATION ${CMAKE_INSTALL_DATADIR}/clipdemo)
install(FILES ${PROJECT_SOURCE_DIR}/examples/homes.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/domivale/examples)

# AppStream metadata, so that software centres list the programs.
foreach(id ${DOMIVALE_APP_ID} ${CLIPDEMO_APP_ID})
    configure_file(${PROJECT_SOURCE_DIR}/desktop/${id}.metainfo.xml.in
                   ${CMAKE_BINARY_DIR}/metainfo/${id}.metainfo.xml @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/metainfo/${id}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endforeach()

# The licence in the form Debian reads it (packaging/copyright.in), the
# changelog and the manual pages, compressed as the Debian policy asks.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
set(LICENSE_TEXT "")
set(in_grant FALSE)
foreach(line IN LISTS license_lines)
    if(line MATCHES "^Permission ")
        set(in_grant TRUE)
    endif()
    if(in_grant)
        if(line STREQUAL "")
            string(APPEND LICENSE_TEXT " .\n")
        else()
            string(APPEND LICENSE_TEXT " ${line}\n")
        endif()
    endif()
endforeach()
string(STRIP "${LICENSE_TEXT}" LICENSE_TEXT)
set(LICENSE_TEXT " ${LICENSE_TEXT}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/doc/copyright @ONLY)
set(DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/domivale)
install(FILES ${CMAKE_BINARY_DIR}/doc/copyright DESTINATION ${DOC_DIR})

set(compressed "")
foreach(page changelog domivale.1 clipdemo.1)
    set(out ${CMAKE_BINARY_DIR}/doc/${page}.gz)
    add_custom_command(OUTPUT ${out}
        COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/${page} > ${out}
        DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${page}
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
