# Helpers for declaring tests.
#
# GUI tests run in-process on Qt's offscreen platform, each with a runtime
# folder of its own; the whole run keeps the caller's environment otherwise
# (end-to-end tests need a real X server).

set(GUI_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/xdg-runtime)
file(MAKE_DIRECTORY ${GUI_TEST_RUNTIME_DIR})
file(CHMOD ${GUI_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# add_unit_test(NAME SOURCES... LIBS...)
function(add_unit_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    add_test(NAME ${name} COMMAND ${name})
endfunction()

# add_gui_test(NAME SOURCES... LIBS...): a GoogleTest program that builds a
# QApplication itself (see tests/support/gui_test_main.cpp).
function(add_gui_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} gui_test_main Qt6::Widgets Qt6::Test GTest::gtest)
    add_test(NAME ${name} COMMAND ${name})
    set(dir ${GUI_TEST_RUNTIME_DIR}/${name})
    file(MAKE_DIRECTORY ${dir})
    file(CHMOD ${dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${dir}"
        TIMEOUT 300)
endfunction()
