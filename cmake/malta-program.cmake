# SPDX-License-Identifier: Apache-2.0
# Programs for QEMU's Malta board built in this tree, and the tests that run them:
#   malta_program(NAME [NO_TICK_TIMER | OWN_TICK_TIMER] [TIMER LIBRARY] SOURCES...)
#   malta_test(NAME [EXIT CODE] [EXPECT FILE] [MATCH REGEX] [NO_TICK_TIMER] SOURCES...)
# and MALTA_RUN, the script that runs a program on the board (board/malta/run.sh).
# The board layer's targets (malta_runtime, the tick timers, malta_div64) are in
# board/malta, the system layer under newlib (board_common, board_arith) in board/common.
set(MALTA_RUN ${PROJECT_SOURCE_DIR}/board/malta/run.sh)

# NAME.elf, linked with the board layer and its system layer, the time service,
# newlib and the board's 64-bit routines (malta_div64, board_arith) by the board's
# linker script, with the board's tick timer, the one without a timer, or one of
# its own in SOURCES; TIMER puts another build of the time service in its place.
function(malta_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_TICK_TIMER;OWN_TICK_TIMER" "TIMER" "")
  set(timer timer)
  if(arg_TIMER)
    set(timer ${arg_TIMER})
  endif()
  set(tick_timer malta_tick_timer)
  if(arg_NO_TICK_TIMER)
    set(tick_timer malta_no_tick_timer)
  elseif(arg_OWN_TICK_TIMER)
    set(tick_timer) # the program's sources bring the tick timer
  endif()
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE malta_runtime board_common ${tick_timer}
                        -Wl,--start-group ${timer} newlib_c newlib_m -Wl,--end-group devkit_warnings malta_div64
                        board_arith gcc)
  set(script ${PROJECT_SOURCE_DIR}/board/malta/malta.ld)
  # A linker warning fails the build, as a compiler warning does.
  target_link_options(${name} PRIVATE -T${script} -Wl,--fatal-warnings)
  set_target_properties(${name} PROPERTIES SUFFIX .elf LINK_DEPENDS ${script})
endfunction()

# A program run on the board by CTest as test malta.NAME (labels malta, board),
# checked as run.sh says: its exit code, its console against a file or a pattern.
function(malta_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_TICK_TIMER" "EXIT;EXPECT;MATCH" "")
  set(variant)
  if(arg_NO_TICK_TIMER)
    set(variant NO_TICK_TIMER)
  endif()
  malta_program(${name} ${variant} ${arg_UNPARSED_ARGUMENTS})
  set(checks)
  if(DEFINED arg_EXIT)
    list(APPEND checks --exit ${arg_EXIT})
  endif()
  if(DEFINED arg_EXPECT)
    list(APPEND checks --expect ${CMAKE_CURRENT_SOURCE_DIR}/${arg_EXPECT})
  endif()
  if(DEFINED arg_MATCH)
    list(APPEND checks --match ${arg_MATCH})
  endif()
  add_test(NAME malta.${name} COMMAND ${MALTA_RUN} ${checks} --timeout 100 $<TARGET_FILE:${name}>)
  set_tests_properties(malta.${name} PROPERTIES TIMEOUT 120 LABELS "malta;board")
endfunction()
