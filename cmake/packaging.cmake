# SPDX-License-Identifier: Apache-2.0
# The packages of the kit this build installs (cpack --config CPackConfig.cmake -B DIR):
# a .tar.gz of the install tree, to unpack anywhere, and a Debian package with the
# same files below /usr, made by cmake/debian-package.cmake from cpack's staged
# install (CPack's DEB generator cannot write the Multi-Arch field). The External
# generator that runs it also leaves its description of the package, a .json file.
set(CPACK_GENERATOR TGZ External)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "MIPS32 development kit")
set(CPACK_PACKAGE_CONTACT "MIPS32 development kit maintainers <devkit@example.org>")
# Installed with DESTDIR and the package's own prefix (/usr for the .deb, the
# archive's top folder for the .tar.gz: cpack-prefix.cmake), so that the specs
# and pkg-config files name the prefix the .deb installs into.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-prefix.cmake)
set(CPACK_STRIP_FILES OFF)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/debian-package.cmake)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEVKIT_DEB_PACKAGE ${DEVKIT_DEB_PACKAGE})
set(CPACK_DEVKIT_DEB_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in)

# The machine-readable copyright file of every install: the project's licence,
# then each fragment that a part of the kit adds with
#   set_property(TARGET kit APPEND PROPERTY DEVKIT_COPYRIGHT_FRAGMENTS <file>)
# (Files: and License: paragraphs of the same format, for files that the kit
# carries under another licence).
get_property(copyright_fragments TARGET kit PROPERTY DEVKIT_COPYRIGHT_FRAGMENTS)
set(copyright ${CMAKE_CURRENT_LIST_DIR}/debian/copyright)
file(READ ${copyright} copyright_text)
foreach(fragment IN LISTS copyright_fragments)
  file(READ ${fragment} fragment_text)
  string(APPEND copyright_text "\n${fragment_text}")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${copyright} ${copyright_fragments})
# Copied, not configured: the text is the licences' own (the copy leaves the file
# untouched when its text is the same).
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/kit/copyright.joined "${copyright_text}")
configure_file(${CMAKE_CURRENT_BINARY_DIR}/kit/copyright.joined kit/copyright COPYONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kit/copyright DESTINATION ${DEVKIT_DOCDIR})

if(DEVKIT_KIT STREQUAL "board")
  # Target files for a bare-metal board, as Debian packages them for other
  # bare-metal targets: Architecture all, below /usr/lib/<target>.
  set(CPACK_PACKAGE_NAME devkit-malta)
  set(CPACK_PACKAGE_FILE_NAME devkit-malta-${PROJECT_VERSION}-mipsel-none-elf)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "time service and board layers for MIPS32 programs on QEMU's Malta and MIPSsim")
  set(CPACK_PACKAGE_DESCRIPTION
      "For bare-metal programs on QEMU's emulated Malta and MIPSsim boards (MIPS32r2,
little endian, o32), built with Debian's mipsel-linux-gnu cross compiler.

The time service of the runtime (gettimeofday, settimeofday and four interval
timers that raise a signal or call a handler) as libtimer.a; newlib's C and
maths libraries built for the boards from Debian's newlib-source, with their
headers; and a board layer for each board: start-up object, linker script,
interrupt levels, tick timer, clock, console and the system calls under the C
library.

A GCC specs file builds a board program in one command
(mipsel-linux-gnu-gcc -specs=malta.specs, or -specs=mipssim.specs), a CMake
toolchain file for each board and the package (devkit::timer, devkit::malta,
devkit::mipssim) do the same with CMake, and malta-run and mipssim-run run a
program on the emulated board.")
  set(CPACK_DEVKIT_DEB_ARCHITECTURE all)
  set(CPACK_DEVKIT_DEB_SECTION devel)
  # The specs and toolchain files name this GCC's own folders (its headers and
  # libgcc), and the C++ library is built from its release, so the package needs
  # that major version of the C and C++ cross compilers.
  string(REGEX MATCH "^[0-9]+" gcc_major "${CMAKE_C_COMPILER_VERSION}")
  math(EXPR gcc_next "${gcc_major} + 1")
  set(CPACK_DEVKIT_DEB_DEPENDS
      "gcc-${gcc_major}-mipsel-linux-gnu, gcc-mipsel-linux-gnu (>= 4:${gcc_major}), gcc-mipsel-linux-gnu (<< 4:${gcc_next}), g++-${gcc_major}-mipsel-linux-gnu, g++-mipsel-linux-gnu (>= 4:${gcc_major}), g++-mipsel-linux-gnu (<< 4:${gcc_next})")
  set(CPACK_DEVKIT_DEB_RECOMMENDS "qemu-system-mips")
  set(CPACK_DEVKIT_DEB_SUGGESTS "gdb-multiarch")
  set(CPACK_DEVKIT_DEB_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/board/common/kit/lintian-overrides)
elseif(DEVKIT_KIT STREQUAL "hookreg")
  # Development files of one architecture: headers in /usr/include/hookreg, the
  # rest in its multiarch library folder, so that the packages of i386 and amd64
  # install side by side.
  set(CPACK_PACKAGE_NAME hookreg)
  set(CPACK_PACKAGE_FILE_NAME hookreg-${PROJECT_VERSION}-${DEVKIT_HOOKREG_ARCH})
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "module registry of the MIPS instruction-set simulator (static)")
  set(CPACK_PACKAGE_DESCRIPTION
      "For people building the MIPS instruction-set simulator and its modules.

For one simulator instance the registry installs the eight standard modules,
keeps the lists of lifecycle hooks they register (init, resume, suspend, info,
uninstall), runs them, and does the generic start-up before and after the
command line is processed. The simulator defines sim_io_error, zalloc,
sim_config_default and the eight module install functions.

This package holds the static library libhookreg.a with its headers, a
pkg-config file (hookreg) and a CMake package (devkit::hookreg).")
  set(CPACK_DEVKIT_DEB_ARCHITECTURE ${DEVKIT_HOOKREG_ARCH})
  set(CPACK_DEVKIT_DEB_MULTIARCH same)
  set(CPACK_DEVKIT_DEB_SECTION libdevel)
  set(CPACK_DEVKIT_DEB_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/sim/kit/lintian-overrides)
endif()

include(CPack)
