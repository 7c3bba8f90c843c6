# SPDX-License-Identifier: Apache-2.0
# devkit_gtest(NAME COMPONENT <component> KIND <kind> SOURCES <files>...): a GoogleTest
# program linked with gtest_main, whose tests CTest runs one process each, named
# <component>.<Suite>.<Case> and labelled <component> and <kind> (unit, model), so that
# ctest -L <component>, -L <kind> and -R '^<component>\.<Suite>' pick them out.
# Discovery happens at test time, so that emulated programs are listed where they run.
include(GoogleTest)

function(devkit_gtest name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "COMPONENT;KIND" "SOURCES")
  if(NOT arg_COMPONENT OR NOT arg_KIND OR NOT arg_SOURCES OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "devkit_gtest(${name} COMPONENT <component> KIND <kind> SOURCES <files>...)")
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main devkit_warnings)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES
                       TEST_PREFIX ${arg_COMPONENT}. TEST_LIST ${name}_tests
                       PROPERTIES TIMEOUT 120)
  # The labels are set by a script of their own that CTest runs after the discovered
  # tests are added: gtest_discover_tests (CMake 3.25) splits a list given in its
  # PROPERTIES, so that LABELS "timer;unit" would not arrive as one value.
  set(labels ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${labels}
       "if(${name}_tests)\n"
       "  set_tests_properties(\${${name}_tests} PROPERTIES LABELS \"${arg_COMPONENT};${arg_KIND}\")\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels})
endfunction()
