# Run by cpack (CPACK_PROJECT_CONFIG_FILE): adds to the package's
# dependencies the packages of the FFmpeg libraries that clipdemo loads when
# it opens its first clip. The sonames are the ones the built program holds
# (platform/clip/clip_ffmpeg.cpp makes them from FFmpeg's headers); dpkg
# names the package that holds each, so the names follow the machine the
# package is built on ("libavformat59" on Debian 12).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

file(STRINGS "${PACKAGE_SONAME_SOURCE}" sonames
     REGEX "^lib(avutil|avcodec|avformat|swscale)\\.so\\.[0-9]+$")
list(REMOVE_DUPLICATES sonames)
list(LENGTH sonames count)
if(NOT count EQUAL 4)
    message(FATAL_ERROR "expected four FFmpeg sonames in ${PACKAGE_SONAME_SOURCE}, found: ${sonames}")
endif()

set(depends "")
foreach(soname IN LISTS sonames)
    execute_process(COMMAND dpkg-query --search "*/${soname}"
                    OUTPUT_VARIABLE found RESULT_VARIABLE failed ERROR_QUIET)
    if(failed OR NOT found MATCHES "^([a-z0-9.+-]+)(:[a-z0-9]+)?: ")
        message(FATAL_ERROR "no installed package holds ${soname}: install FFmpeg's "
                            "libraries (scripts/install-deps)")
    endif()
    list(APPEND depends "${CMAKE_MATCH_1}")
endforeach()
list(REMOVE_DUPLICATES depends)
list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
