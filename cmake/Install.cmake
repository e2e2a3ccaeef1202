# Installation as desktop programs: `cmake --install build [--prefix DIR]`
# or `make install PREFIX=DIR` puts
#   bin/domivale, bin/clipdemo
#   share/applications/domivale.desktop, clipdemo.desktop
#   share/icons/hicolor/scalable/apps/domivale.svg, clipdemo.svg
#   share/clipdemo/TARVO.AVI          the demo clip; clipdemo's entry starts it there
#   share/domivale/examples/homes.txt the sample listing
# The desktop entries are written at install time with the prefix's
# absolute paths (desktop/install_entries.cmake).
include(GNUInstallDirs)

install(TARGETS domivale clipdemo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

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

install(CODE "
    set(DESKTOP_SOURCE_DIR \"${PROJECT_SOURCE_DIR}/desktop\")
    set(DESKTOP_STAGE_DIR \"${CMAKE_BINARY_DIR}/desktop-entries\")
    set(DESKTOP_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(DESKTOP_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
    include(\"${PROJECT_SOURCE_DIR}/desktop/install_entries.cmake\")
")
