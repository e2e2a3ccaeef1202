# `make package` (or `cpack` in a build tree): a Debian package of both
# programs with everything `make install` puts below /usr.
#
# Its dependencies: the libraries the programs link, as dpkg-shlibdeps finds
# them, and the FFmpeg libraries that the clip decoder loads at its first
# clip, which dpkg-shlibdeps cannot see. Their sonames are read from the
# built clipdemo itself at packaging time (cmake/PackageDepends.cmake), so
# the package names what this build loads.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME domivale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Domivale developers")
set(CPACK_PACKAGE_CONTACT "The Domivale developers <developers@domivale.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-estate listing and video clip demo for the desktop")
# The extended description; cpack puts the summary above it and indents it.
set(CPACK_PACKAGE_DESCRIPTION
    "Two small Qt programs. domivale keeps a listing of up to 16 cities and 256
houses for sale: a tree of cities, a list of the chosen city's houses,
dialogs to add and remove them and a property sheet to edit a house and its
agent; listings are saved as small text files.
.
clipdemo plays, stops and single-steps an AVI clip in an animation control.
.
A sample listing and a demo clip come with the programs.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Read by cpack when it runs, after the build.
set(PACKAGE_SONAME_SOURCE $<TARGET_FILE:clipdemo>)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/PackageDepends.cmake
     CONTENT "set(PACKAGE_SONAME_SOURCE \"${PACKAGE_SONAME_SOURCE}\")
include(\"${PROJECT_SOURCE_DIR}/cmake/PackageDepends.cmake\")
")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/PackageDepends.cmake)

include(CPack)
