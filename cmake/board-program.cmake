# SPDX-License-Identifier: Apache-2.0
# The board layers and the programs built on them in this tree:
#   board_layer(BOARD SOURCES SOURCE... [DEFINITIONS DEF...])
#     in board/BOARD: the layer of that board from the shared sources of
#     board/common and the board's own SOURCES, on the system layer under newlib
#     (board_common, board/common/CMakeLists.txt), as the object libraries
#     BOARD_runtime, BOARD_tick_timer and BOARD_no_tick_timer (whose
#     _sbd_inittimer reports no timer); the start-up code is every board's
#     (board_crt0). board/BOARD/src holds the board's board_config.h;
#     DEFINITIONS are what the on-target tests may ask of the board
#     (BOARD_HAS_RTC), given to every program that links the layer.
#   board_program(NAME [BOARD B] [NO_TICK_TIMER | OWN_TICK_TIMER] [NANO] [TIMER LIBRARY] SOURCES...)
#   board_test(NAME [EXIT CODE] [EXPECT FILE] [MATCH REGEX] [INPUT FILE] [NO_TICK_TIMER] [NANO] SOURCES...)
# Programs and tests are for DEVKIT_BOARD, the board of the preset, unless BOARD
# names another. board/BOARD/run.sh runs a program on BOARD.
set(DEVKIT_BOARD_COMMON_DIR ${PROJECT_SOURCE_DIR}/board/common)

function(board_layer board)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEFINITIONS")
  set(common ${DEVKIT_BOARD_COMMON_DIR}/cpu)
  add_library(${board}_runtime OBJECT
    ${common}/exception_vectors.S
    ${common}/c_runtime_init.cpp
    ${common}/exception_dispatch.cpp
    ${common}/interrupt_level.cpp
    ${common}/console.cpp
    ${common}/board.cpp
    ${common}/program_end.cpp
    ${common}/stack_map.cpp
    ${common}/elapsed_count.cpp
    ${common}/idle_wait.S
    ${arg_SOURCES})
  target_include_directories(${board}_runtime PUBLIC ${DEVKIT_BOARD_COMMON_DIR}/include
                             PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${common})
  target_link_libraries(${board}_runtime PUBLIC board_common PRIVATE devkit_warnings board_sections)
  target_compile_definitions(${board}_runtime PRIVATE BOARD_NAME="${board}" INTERFACE ${arg_DEFINITIONS})

  # The board's linker script BOARD.ld: its memory (board/BOARD/memory.ld), then
  # the sections of every board (cpu/sections.ld), as the kit installs it too.
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${board}.ld)
  set(sections ${DEVKIT_BOARD_COMMON_DIR}/cpu/sections.ld)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/memory.ld memory_text)
  file(READ ${sections} sections_text)
  file(WRITE ${script}.joined "${memory_text}\n${sections_text}")
  configure_file(${script}.joined ${script} COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS memory.ld ${sections})
  target_link_options(${board}_runtime INTERFACE -T${script})
  set_property(TARGET ${board}_runtime APPEND PROPERTY INTERFACE_LINK_DEPENDS ${script})

  add_library(${board}_tick_timer OBJECT ${common}/tick_timer.cpp)
  add_library(${board}_no_tick_timer OBJECT ${common}/tick_timer.cpp)
  target_compile_definitions(${board}_no_tick_timer PRIVATE BOARD_NO_TICK_TIMER)
  foreach(variant ${board}_tick_timer ${board}_no_tick_timer)
    target_include_directories(${variant} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${variant} PRIVATE ${board}_runtime devkit_warnings board_sections)
  endforeach()
endfunction()

# NAME.elf, linked with the board layer and the system layer under newlib
# (board_common), GCC's C++ library, the time service, newlib and the boards' 64-bit routines
# (board_div64, board_arith) by the board's linker script (which its layer brings), with the board's tick
# timer, the one without a timer, or one of its own in SOURCES; TIMER puts another
# build of the time service in its place. NANO builds it on newlib's nano build:
# its headers, its libraries and the system layer built for it.
function(board_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_TICK_TIMER;OWN_TICK_TIMER;NANO" "BOARD;TIMER" "")
  set(timer timer)
  if(arg_TIMER)
    set(timer ${arg_TIMER})
  endif()
  set(board ${DEVKIT_BOARD})
  if(arg_BOARD)
    set(board ${arg_BOARD})
  endif()
  set(tick_timer ${board}_tick_timer)
  if(arg_NO_TICK_TIMER)
    set(tick_timer ${board}_no_tick_timer)
  elseif(arg_OWN_TICK_TIMER)
    set(tick_timer) # the program's sources bring the tick timer
  endif()
  set(libc)
  if(arg_NANO)
    set(libc _nano)
  endif()
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${DEVKIT_BOARD_COMMON_DIR}/tests)
  if(arg_NANO) # the nano build's newlib.h ahead of the headers both builds share
    target_include_directories(${name} SYSTEM BEFORE PRIVATE ${NEWLIB_NANO_INCLUDE_DIR})
  endif()
  # The C++ library, the system layer's archives, the time service and newlib call
  # each other: one group, searched again until nothing is missing.
  target_link_libraries(${name} PRIVATE libstdcxx_headers board_crt0 ${board}_runtime board_common${libc}
    ${tick_timer} "$<LINK_GROUP:RESCAN,libstdcxx,board_unwind,board_time,${timer},newlib${libc}_c,newlib${libc}_m>"
    devkit_warnings board_div64 board_arith board_libgcc gcc)
  # A linker warning fails the build, as a compiler warning does.
  target_link_options(${name} PRIVATE -Wl,--fatal-warnings)
  set_target_properties(${name} PROPERTIES SUFFIX .elf)
endfunction()

# A program run on DEVKIT_BOARD by CTest as test BOARD.NAME (labels BOARD and
# board), checked as run.sh says: its exit code, its console against a file or a
# pattern. INPUT FILE is the console's input (run.sh's standard input, whose end
# reaches the program as the end of file).
function(board_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_TICK_TIMER;NANO" "EXIT;EXPECT;MATCH;INPUT" "")
  set(variant)
  if(arg_NO_TICK_TIMER)
    list(APPEND variant NO_TICK_TIMER)
  endif()
  if(arg_NANO)
    list(APPEND variant NANO)
  endif()
  board_program(${name} ${variant} ${arg_UNPARSED_ARGUMENTS})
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
  set(run ${PROJECT_SOURCE_DIR}/board/${DEVKIT_BOARD}/run.sh)
  if(DEFINED arg_INPUT)
    get_filename_component(input ${arg_INPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set(run sh -c "exec \"$@\" <\"$0\"" ${input} ${run})
  endif()
  add_test(NAME ${DEVKIT_BOARD}.${name} COMMAND ${run} ${checks} --timeout 100 $<TARGET_FILE:${name}>)
  set_tests_properties(${DEVKIT_BOARD}.${name} PROPERTIES TIMEOUT 120 LABELS "${DEVKIT_BOARD};board")
endfunction()
