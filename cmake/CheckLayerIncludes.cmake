# Run as a test: `cmake -DSOURCE_DIR=... -P CheckLayerIncludes.cmake`.
#
# The include roots of cmake/Layers.cmake hold for names given from a
# folder's top ("mainwin/app_state.h"). A name that climbs out of its own
# folder ("../mainwin/app_state.h") or starts at the root of the file system
# would reach past them, so none of the programs' files may use one.
set(folders listing platform resources dialogs mainwin clipdemo)
set(found "")
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(file IN LISTS files)
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](\\.\\.|/)")
        foreach(line IN LISTS lines)
            file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
            string(APPEND found "\n  ${name}: ${line}")
        endforeach()
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "Includes that reach past the layers:${found}")
endif()
