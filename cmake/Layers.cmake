# The build keeps the layers of the programs' code.
#
# Every library is given an include root of its own in the build tree that
# holds its folder alone (a link to it), so a file reaches the headers of
# the libraries it links and of no others: `#include "mainwin/app_state.h"`
# in dialogs/ finds nothing. The programs' code is written against these
# roots; the tests, tools and benchmarks see the whole tree.
#
# A name that climbs out of its folder ("../mainwin/app_state.h") would reach
# past the roots: the test layers_includes (cmake/CheckLayerIncludes.cmake)
# fails on one.
#
# FFmpeg's headers stand on the system path, where any file could reach
# them. Every file of the programs outside platform/clip/ gets, ahead of the
# system path, a folder in which each of FFmpeg's headers is a stand-in that
# stops the build with an error.

set(LAYER_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/layers)

# layer_headers(TARGET FOLDER folder [PUBLIC_HEADERS_ONLY])
#
# TARGET's headers are those of `folder` (a folder of the source tree);
# TARGET and whatever links it include them as "folder/name.h". With
# PUBLIC_HEADERS_ONLY, what links TARGET reaches only the headers that stand
# in `folder` itself, not those of its subfolders, which stay TARGET's own.
function(layer_headers target)
    cmake_parse_arguments(L "PUBLIC_HEADERS_ONLY" "FOLDER" "" ${ARGN})
    set(root ${LAYER_INCLUDE_ROOT}/${target})
    set(source ${PROJECT_SOURCE_DIR}/${L_FOLDER})
    if(NOT L_PUBLIC_HEADERS_ONLY)
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${source} ${root}/${L_FOLDER} SYMBOLIC)
        target_include_directories(${target} PUBLIC ${root})
        return()
    endif()
    # Its own files see the whole folder; its users the top-level headers.
    set(own ${LAYER_INCLUDE_ROOT}/${target}_own)
    file(MAKE_DIRECTORY ${own})
    file(CREATE_LINK ${source} ${own}/${L_FOLDER} SYMBOLIC)
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root}/${L_FOLDER})
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*.h)
    foreach(header IN LISTS headers)
        file(CREATE_LINK ${source}/${header} ${root}/${L_FOLDER}/${header} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PRIVATE ${own} INTERFACE ${root})
endfunction()

# Stand-ins for each of FFmpeg's headers.
set(NO_FFMPEG_INCLUDE_ROOT ${LAYER_INCLUDE_ROOT}/no_ffmpeg)
file(REMOVE_RECURSE ${NO_FFMPEG_INCLUDE_ROOT})
foreach(dir IN LISTS FFMPEG_INCLUDE_DIRS)
    file(GLOB_RECURSE ffmpeg_headers RELATIVE ${dir}
         ${dir}/libav*/*.h ${dir}/libsw*/*.h ${dir}/libpostproc/*.h)
    foreach(header IN LISTS ffmpeg_headers)
        file(WRITE ${NO_FFMPEG_INCLUDE_ROOT}/${header}
             "#error \"FFmpeg's headers belong to platform/clip/ alone: <${header}>\"\n")
    endforeach()
endforeach()

# without_ffmpeg(TARGET [SOURCES files...]): TARGET's files (or only these
# of them) cannot include FFmpeg's headers.
function(without_ffmpeg target)
    cmake_parse_arguments(F "" "" "SOURCES" ${ARGN})
    if(F_SOURCES)
        set_property(SOURCE ${F_SOURCES} TARGET_DIRECTORY ${target}
                     APPEND PROPERTY INCLUDE_DIRECTORIES ${NO_FFMPEG_INCLUDE_ROOT})
    else()
        target_include_directories(${target} BEFORE PRIVATE ${NO_FFMPEG_INCLUDE_ROOT})
    endif()
endfunction()
