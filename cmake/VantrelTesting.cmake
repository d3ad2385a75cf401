# One-line registration of GoogleTest executables with CTest.

find_package(GTest REQUIRED)
include(GoogleTest)

# vantrel_add_test(<target> SOURCES <files...> LIBRARIES <targets...>)
# The program runs headless (tests/support/NoDisplay.cpp): no X display, whatever DISPLAY says.
function(vantrel_add_test target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${target} ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/tests/support/NoDisplay.cpp")
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main vantrel_sanitizers)
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests")
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()
