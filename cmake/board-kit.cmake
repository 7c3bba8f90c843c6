# SPDX-License-Identifier: Apache-2.0
# A board's part of the installed kit:
#   board_kit(BOARD TITLE title MEMORY size)   in board/BOARD, after board_layer(BOARD ...)
# The start-up object crt0.o (board_crt0, first on every link), and the objects
# of BOARD_runtime and BOARD_tick_timer as libBOARD.a, with the system layer
# under newlib and the compiler's support routines built for the boards (and as
# libBOARD_nano.a, on the system layer built for newlib's nano build); beside them
# in lib/BOARD/ the linker script BOARD.ld, the specs file that names them all
# (-specs=BOARD.specs), nano.specs (a second -specs for the nano build) and the
# CMake toolchain file, and relocate.sh, which points the specs file at a kit
# moved elsewhere; the targets devkit::BOARD and devkit::BOARD_nano of the kit's
# CMake package; bin/BOARD-run is the board's run.sh, with its manual page
# (board/common/kit/board-run.1.in with the board's kit/run-manual.roff). TITLE
# names the board in the files' comments and the manual page ("Malta board"),
# MEMORY its RAM as the run command gives it ("128 MiB").
set(DEVKIT_BOARD_KIT_TEMPLATES ${PROJECT_SOURCE_DIR}/board/common/kit)

function(board_kit board)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TITLE;MEMORY" "")
  if(NOT arg_TITLE OR NOT arg_MEMORY OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "board_kit(BOARD TITLE title MEMORY size)")
  endif()
  set(title "${arg_TITLE}")
  set(boarddir ${DEVKIT_BOARD_KIT_LIBDIR}/${board})
  # libBOARD.a for newlib's full build, libBOARD_nano.a for its nano build: the
  # same board layer on the system layer built for each (board/common).
  foreach(libc "" _nano)
    add_library(${board}${libc} STATIC
      $<TARGET_OBJECTS:${board}_runtime>
      $<TARGET_OBJECTS:${board}_tick_timer>
      $<TARGET_OBJECTS:board_common${libc}>
      $<TARGET_OBJECTS:board_time_objects>
      $<TARGET_OBJECTS:board_arith>
      $<TARGET_OBJECTS:board_libgcc>
      $<TARGET_OBJECTS:board_unwind>
      $<TARGET_OBJECTS:board_div64>)
  endforeach()

  # Installed: the objects and the linker script, and what a program links with
  # them (the time service, newlib's libc and libm, libgcc, the link flags). The
  # headers are the shared ones of board/common and newlib's, installed once
  # (board/common/CMakeLists.txt); the include paths come from the toolchain
  # file, in the order that C++ needs (the compiler's C++ headers ahead of the C
  # library's).
  separate_arguments(link_flags UNIX_COMMAND "${DEVKIT_BOARD_LINK_FLAGS}")
  set(kit_lib $<INSTALL_PREFIX>/${DEVKIT_BOARD_KIT_LIBDIR})
  foreach(libc "" _nano)
    set(target ${board}${libc})
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${DEVKIT_BOARD_COMMON_DIR}/include>)
    target_sources(${target} INTERFACE $<INSTALL_INTERFACE:$<INSTALL_PREFIX>/${boarddir}/crt0.o>)
    target_link_options(${target} INTERFACE
      $<INSTALL_INTERFACE:${link_flags};-T$<INSTALL_PREFIX>/${boarddir}/${board}.ld>)
    # The C++ library, the board layer, the time service and newlib call each
    # other: one group, as the specs file links them, then libgcc. One C++
    # library serves both of newlib's builds (cmake/libstdcxx.cmake).
    target_link_libraries(${target} INTERFACE
      "$<INSTALL_INTERFACE:$<LINK_GROUP:RESCAN,${kit_lib}/libstdc++.a,$<INSTALL_PREFIX>/${boarddir}/lib${target}.a,${kit_lib}/libtimer.a,${kit_lib}/libc${libc}.a,${kit_lib}/libm${libc}.a>;gcc>")
    install(TARGETS ${target} EXPORT devkit-malta ARCHIVE DESTINATION ${boarddir})
  endforeach()
  # The nano build's newlib.h ahead of the full build's headers.
  target_include_directories(${board}_nano SYSTEM BEFORE INTERFACE
                             $<INSTALL_INTERFACE:${DEVKIT_BOARD_KIT_INCLUDEDIR}/newlib-nano>)
  install(FILES $<TARGET_OBJECTS:board_crt0> DESTINATION ${boarddir} RENAME crt0.o)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${board}.ld DESTINATION ${boarddir})
  # The run command, its runner where the kit installs it: the one line that
  # sources the runner names the kit's folder in place of the tree's.
  file(READ run.sh run_script)
  set(tree_runner [[. "$(dirname "$(readlink -f "$0")")/../common/run-program.sh"]])
  set(kit_runner ". \"$(dirname \"$(readlink -f \"$0\")\")/../${DEVKIT_BOARD_KIT_LIBDIR}/run-program.sh\"")
  string(FIND "${run_script}" "${tree_runner}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "board/${board}/run.sh does not end by sourcing the runner: ${tree_runner}")
  endif()
  string(REPLACE "${tree_runner}" "${kit_runner}" run_script "${run_script}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/kit/${board}-run.new "${run_script}")
  configure_file(${CMAKE_CURRENT_BINARY_DIR}/kit/${board}-run.new kit/${board}-run COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS run.sh)
  install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/kit/${board}-run DESTINATION bin)

  # The specs file names the kit's folder as installed (a specs file cannot find
  # itself), so it is written at install time, into the prefix being installed;
  # relocate.sh, beside it, points it at the folder that a moved kit lies in.
  set(BOARD ${board})
  set(BOARD_TITLE ${title})
  list(TRANSFORM DEVKIT_CXX_INCLUDE_SUBDIRS PREPEND "-isystem %(devkit_${board}_kit)/include/"
       OUTPUT_VARIABLE specs_cxx_includes)
  string(JOIN " " DEVKIT_SPECS_CXX_INCLUDE_FLAGS ${specs_cxx_includes})
  list(TRANSFORM DEVKIT_CXX_INCLUDE_SUBDIRS PREPEND "-isystem \${DEVKIT_BOARD_KIT}/include/"
       OUTPUT_VARIABLE toolchain_cxx_includes)
  string(JOIN " " DEVKIT_TOOLCHAIN_CXX_INCLUDE_FLAGS ${toolchain_cxx_includes})
  set(DEVKIT_PREFIX @DEVKIT_PREFIX@) # filled in at install time
  configure_file(${DEVKIT_BOARD_KIT_TEMPLATES}/board.specs.in kit/${board}.specs.in @ONLY)
  devkit_install_configured(${CMAKE_CURRENT_BINARY_DIR}/kit/${board}.specs.in ${boarddir})
  install(PROGRAMS ${DEVKIT_BOARD_KIT_TEMPLATES}/relocate.sh DESTINATION ${boarddir})
  # The nano build's, a second -specs after the board's; it names no folder.
  configure_file(${DEVKIT_BOARD_KIT_TEMPLATES}/nano.specs.in kit/nano.specs @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kit/nano.specs DESTINATION ${boarddir})

  # The run command's manual page, every board's with the board's own paragraph
  # (kit/run-manual.roff, less its comments), compressed as Debian keeps them.
  string(TOUPPER ${board} BOARD_UPPER)
  set(BOARD_MEMORY "${arg_MEMORY}")
  file(READ kit/run-manual.roff manual_text)
  string(REGEX REPLACE "\\.\\\\\"[^\n]*\n" "" BOARD_MANUAL_TEXT "${manual_text}")
  string(STRIP "${BOARD_MANUAL_TEXT}" BOARD_MANUAL_TEXT)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS kit/run-manual.roff)
  configure_file(${DEVKIT_BOARD_KIT_TEMPLATES}/board-run.1.in kit/${board}-run.1 @ONLY)
  set(man ${CMAKE_CURRENT_BINARY_DIR}/kit/${board}-run.1.gz)
  add_custom_command(OUTPUT ${man}
    COMMAND gzip -9nc ${CMAKE_CURRENT_BINARY_DIR}/kit/${board}-run.1 > ${man}
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/kit/${board}-run.1 VERBATIM)
  add_custom_target(${board}_run_man ALL DEPENDS ${man})
  install(FILES ${man} DESTINATION ${DEVKIT_MANDIR}/man1)
  add_dependencies(kit ${board} ${board}_nano board_crt0 ${board}_run_man)

  # The toolchain file, which finds the kit's CMake package relative to itself.
  file(RELATIVE_PATH toolchain_to_kit /${boarddir} /${DEVKIT_BOARD_KIT_DIR})
  configure_file(${DEVKIT_BOARD_KIT_TEMPLATES}/board-toolchain.cmake.in kit/${board}-toolchain.cmake @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kit/${board}-toolchain.cmake DESTINATION ${boarddir})
endfunction()
