# SPDX-License-Identifier: Apache-2.0
# A board's part of the installed kit:
#   board_kit(BOARD TITLE)   in board/BOARD, after board_layer(BOARD ...)
# The objects of BOARD_runtime and BOARD_tick_timer, the start-up object apart
# (crt0.o, first on every link) and the rest as libBOARD.a, with the system layer
# under newlib and the compiler's support routines built for the boards (and as
# libBOARD_nano.a, on the system layer built for newlib's nano build); beside them
# in lib/BOARD/ the linker script BOARD.ld, the specs file that names them all
# (-specs=BOARD.specs), nano.specs (a second -specs for the nano build) and the
# CMake toolchain file, and relocate.sh, which points the specs file at a kit
# moved elsewhere; the targets devkit::BOARD and devkit::BOARD_nano of the kit's
# CMake package; bin/BOARD-run is the
# board's run.sh, with its manual page (the board's kit/BOARD-run.1). TITLE
# names the board in the files' comments.
set(DEVKIT_BOARD_KIT_TEMPLATES ${PROJECT_SOURCE_DIR}/board/common/kit)

function(board_kit board title)
  set(boarddir ${DEVKIT_MALTA_LIBDIR}/${board})
  set(startup_object "/reset_entry\\.S\\.obj$")
  # libBOARD.a for newlib's full build, libBOARD_nano.a for its nano build: the
  # same board layer on the system layer built for each (board/common).
  foreach(libc "" _nano)
    add_library(${board}${libc} STATIC
      $<FILTER:$<TARGET_OBJECTS:${board}_runtime>,EXCLUDE,${startup_object}>
      $<TARGET_OBJECTS:${board}_tick_timer>
      $<TARGET_OBJECTS:board_common${libc}>
      $<TARGET_OBJECTS:board_time_objects>
      $<TARGET_OBJECTS:board_arith>
      $<TARGET_OBJECTS:board_libgcc>
      $<TARGET_OBJECTS:board_unwind>
      $<TARGET_OBJECTS:board_div64>)
  endforeach()
  set(crt0 ${CMAKE_CURRENT_BINARY_DIR}/kit/crt0.o)
  add_custom_command(OUTPUT ${crt0}
    COMMAND ${CMAKE_COMMAND} -E copy "$<FILTER:$<TARGET_OBJECTS:${board}_runtime>,INCLUDE,${startup_object}>"
            ${crt0}
    DEPENDS ${board}_runtime "$<FILTER:$<TARGET_OBJECTS:${board}_runtime>,INCLUDE,${startup_object}>"
    COMMENT "The start-up object crt0.o of ${title}")
  add_custom_target(${board}_crt0 ALL DEPENDS ${crt0})

  # Installed: the objects and the linker script, and what a program links with
  # them (the time service, newlib's libc and libm, libgcc, the link flags). The
  # headers are the shared ones of board/common and newlib's, installed once
  # (board/common/CMakeLists.txt); the include paths come from the toolchain
  # file, in the order that C++ needs (the compiler's C++ headers ahead of the C
  # library's).
  separate_arguments(link_flags UNIX_COMMAND "${DEVKIT_MALTA_LINK_FLAGS}")
  set(kit_lib $<INSTALL_PREFIX>/${DEVKIT_MALTA_LIBDIR})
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
      "$<INSTALL_INTERFACE:-Wl,--start-group;${kit_lib}/libstdc++.a;$<INSTALL_PREFIX>/${boarddir}/lib${target}.a;${kit_lib}/libtimer.a;${kit_lib}/libc${libc}.a;${kit_lib}/libm${libc}.a;-Wl,--end-group;gcc>")
    install(TARGETS ${target} EXPORT devkit-malta ARCHIVE DESTINATION ${boarddir})
  endforeach()
  # The nano build's newlib.h ahead of the full build's headers.
  target_include_directories(${board}_nano SYSTEM BEFORE INTERFACE
                             $<INSTALL_INTERFACE:${DEVKIT_MALTA_INCLUDEDIR}/newlib-nano>)
  install(FILES ${crt0} ${board}.ld DESTINATION ${boarddir})
  install(PROGRAMS run.sh DESTINATION bin RENAME ${board}-run)

  # The specs file names the kit's folder as installed (a specs file cannot find
  # itself), so it is written at install time, into the prefix being installed;
  # relocate.sh, beside it, points it at the folder that a moved kit lies in.
  set(BOARD ${board})
  set(BOARD_TITLE ${title})
  list(TRANSFORM DEVKIT_CXX_INCLUDE_SUBDIRS PREPEND "-isystem %(devkit_${board}_kit)/include/"
       OUTPUT_VARIABLE specs_cxx_includes)
  string(JOIN " " DEVKIT_SPECS_CXX_INCLUDE_FLAGS ${specs_cxx_includes})
  list(TRANSFORM DEVKIT_CXX_INCLUDE_SUBDIRS PREPEND "-isystem \${DEVKIT_MALTA_KIT}/include/"
       OUTPUT_VARIABLE toolchain_cxx_includes)
  string(JOIN " " DEVKIT_MALTA_CXX_INCLUDE_FLAGS ${toolchain_cxx_includes})
  set(DEVKIT_PREFIX @DEVKIT_PREFIX@) # filled in at install time
  configure_file(${DEVKIT_BOARD_KIT_TEMPLATES}/board.specs.in kit/${board}.specs.in @ONLY)
  devkit_install_configured(${CMAKE_CURRENT_BINARY_DIR}/kit/${board}.specs.in ${boarddir})
  install(PROGRAMS ${DEVKIT_BOARD_KIT_TEMPLATES}/relocate.sh DESTINATION ${boarddir})
  # The nano build's, a second -specs after the board's; it names no folder.
  configure_file(${DEVKIT_BOARD_KIT_TEMPLATES}/nano.specs.in kit/nano.specs @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kit/nano.specs DESTINATION ${boarddir})

  # The run command's manual page, compressed as Debian keeps them.
  set(man ${CMAKE_CURRENT_BINARY_DIR}/kit/${board}-run.1.gz)
  add_custom_command(OUTPUT ${man}
    COMMAND gzip -9nc ${CMAKE_CURRENT_SOURCE_DIR}/kit/${board}-run.1 > ${man}
    DEPENDS kit/${board}-run.1 VERBATIM)
  add_custom_target(${board}_run_man ALL DEPENDS ${man})
  install(FILES ${man} DESTINATION ${DEVKIT_MANDIR}/man1)
  add_dependencies(kit ${board} ${board}_nano ${board}_crt0 ${board}_run_man)

  # The toolchain file, which finds the kit's CMake package relative to itself.
  file(RELATIVE_PATH toolchain_to_kit /${boarddir} /${DEVKIT_MALTA_DIR})
  configure_file(${DEVKIT_BOARD_KIT_TEMPLATES}/board-toolchain.cmake.in kit/${board}-toolchain.cmake @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kit/${board}-toolchain.cmake DESTINATION ${boarddir})
endfunction()
