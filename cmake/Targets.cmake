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
  # The leak check's tracer faults at exit, in some runs, on the sanitizer's own record of a
  # library's thread-local blocks; the blocks stay reachable through the thread's table of them.
  set(environment)
  if(VEMLA_SANITIZE MATCHES "address")
    set(environment ENVIRONMENT ASAN_OPTIONS=intercept_tls_get_addr=0)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       TEST_PREFIX ${name}. PROPERTIES TIMEOUT 300 ${environment})
endfunction()

# vemla_plugin(NAME ENTRY file SOURCES ... [LIBRARIES ...])
# ENTRY defines the two exports. The rest is also the library NAME_code, which tests can link.
function(vemla_plugin name)
  cmake_parse_arguments(arg "" "ENTRY" "SOURCES;LIBRARIES" ${ARGN})
  vemla_library(${name}_code SOURCES ${arg_SOURCES} PUBLIC engine ${arg_LIBRARIES})
  add_library(${name} MODULE ${arg_ENTRY})
  target_link_libraries(${name} PRIVATE ${name}_code)
  set_target_properties(${name} ${name}_code PROPERTIES CXX_VISIBILITY_PRESET hidden)
  set_target_properties(${name} PROPERTIES PREFIX "" INSTALL_RPATH $ORIGIN/..
                        LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin/plugins)
  install(TARGETS ${name} DESTINATION ${VEMLA_INSTALL_DIR}/plugins)
  add_dependencies(plugins ${name})
endfunction()
add_custom_target(plugins)
