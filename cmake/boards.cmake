# SPDX-License-Identifier: Apache-2.0
# The boards of this tree: every folder of board/ but common (the code and kit
# files that they share) is a board, registered by being there. Defines
# DEVKIT_BOARDS, their names in alphabetical order, and the cache setting
# DEVKIT_BOARD, the board whose run command runs the on-target tests and the demo
# (each board's preset sets it: board/BOARD/presets.json).
file(GLOB devkit_board_lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/board/*/CMakeLists.txt)
set(DEVKIT_BOARDS)
foreach(list IN LISTS devkit_board_lists)
  get_filename_component(dir ${list} DIRECTORY)
  get_filename_component(name ${dir} NAME)
  if(NOT name STREQUAL "common")
    list(APPEND DEVKIT_BOARDS ${name})
  endif()
endforeach()
list(SORT DEVKIT_BOARDS)
if(NOT DEVKIT_BOARDS)
  message(FATAL_ERROR "no board in ${PROJECT_SOURCE_DIR}/board")
endif()
list(GET DEVKIT_BOARDS 0 devkit_first_board)
string(JOIN ", " devkit_board_names ${DEVKIT_BOARDS})
set(DEVKIT_BOARD ${devkit_first_board} CACHE STRING
    "The board that the on-target tests run on: one of ${devkit_board_names}")
set_property(CACHE DEVKIT_BOARD PROPERTY STRINGS ${DEVKIT_BOARDS})
if(NOT DEVKIT_BOARD IN_LIST DEVKIT_BOARDS)
  message(FATAL_ERROR "DEVKIT_BOARD is one of ${devkit_board_names} (the folders of board/), "
                      "not '${DEVKIT_BOARD}'")
endif()
