# The kinds of target that the folders declare. Headers are included by their path from the root.

include_directories(${PROJECT_SOURCE_DIR})

# vemla_library(NAME SOURCES ... [PUBLIC libraries...] [PRIVATE libraries...])
function(vemla_library name)
  cmake_parse_arguments(arg "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${name} STATIC ${arg_SOURCES})
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

# vemla_test(NAME SOURCES ... [LIBRARIES ...] [NEEDS targets that it runs or loads...])
# CTest runs each case in a process of its own, so singletons start fresh.
function(vemla_test name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBRARIES;NEEDS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} test_support GTest::gmock_main)
  if(arg_NEEDS)
    add_dependencies(${name} ${arg_NEEDS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       TEST_PREFIX ${name}. PROPERTIES TIMEOUT 300)
endfunction()
