# Helpers for declaring tests.
#
# GUI tests run in-process on Qt's offscreen platform, each with a runtime
# folder of its own; the whole run keeps the caller's environment otherwise
# (end-to-end tests need a real X server). Each GUI test program makes a
# configuration folder of its own (XDG_CONFIG_HOME, see
# tests/support/gui_test_main.cpp), so that what the programs remember never
# leaks between tests or into the user's own.

# Under the sanitizers every report fails its test. Leak reports from inside
# Qt, fontconfig and FFmpeg are suppressed by tests/sanitizer/lsan.supp.
if(SANITIZE)
    set(SANITIZER_TEST_ENV
        "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1"
        "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizer/lsan.supp:print_suppressions=0")
else()
    set(SANITIZER_TEST_ENV "")
endif()

set(GUI_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/xdg-runtime)
file(MAKE_DIRECTORY ${GUI_TEST_RUNTIME_DIR})
file(CHMOD ${GUI_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# add_unit_test(NAME SOURCES... LIBS...)
function(add_unit_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    add_test(NAME ${name} COMMAND ${name})
    if(SANITIZER_TEST_ENV)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${SANITIZER_TEST_ENV}")
    endif()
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
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${dir};${SANITIZER_TEST_ENV}"
        TIMEOUT 300)
endfunction()
