# add_compiled_images(TARGET NAME PREFIX prefix [BASE dir] FILES files...)
#
# Compiles image files into every program that links TARGET. rcc's output is
# built in an object library of its own whose objects go straight onto the
# programs' link lines, so no linker drops them for want of a reference; it
# hands neither Qt's include paths nor its definitions to TARGET or to its
# users (the objects' one call into Qt is resolved by the platform's
# libraries on the same link line).
function(add_compiled_images target name)
    cmake_parse_arguments(I "" "PREFIX;BASE" "FILES" ${ARGN})
    set(images ${target}_${name})
    add_library(${images} OBJECT)
    if(I_BASE)
        qt_add_resources(${images} ${name} PREFIX ${I_PREFIX} BASE ${I_BASE} FILES ${I_FILES})
    else()
        qt_add_resources(${images} ${name} PREFIX ${I_PREFIX} FILES ${I_FILES})
    endif()
    target_link_libraries(${target} INTERFACE $<TARGET_OBJECTS:${images}>)
    add_dependencies(${target} ${images})
endfunction()
