find_package(GTest REQUIRED)
include(GoogleTest)

# corvanta_add_test(NAME SOURCES a.cpp ... LIBS lib ... [LABELS label ...])
# One GoogleTest executable, registered with CTest test by test.
function(corvanta_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  corvanta_warnings(${name})
  corvanta_precompiled_headers(${name} test)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 LABELS "${T_LABELS}")
endfunction()
