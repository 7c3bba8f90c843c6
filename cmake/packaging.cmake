# SPDX-License-Identifier: Apache-2.0
# The packages of the kit this build installs (cpack --config CPackConfig.cmake -B DIR):
# a .tar.gz of the install tree, to unpack anywhere, and a Debian package with the
# same files below /usr.
set(CPACK_GENERATOR TGZ DEB)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "MIPS32 development kit")
set(CPACK_PACKAGE_CONTACT "MIPS32 development kit maintainers <devkit@example.org>")
# Installed with DESTDIR and the package's own prefix (/usr for the .deb, the
# archive's top folder for the .tar.gz: cpack-prefix.cmake), so that the specs
# file names the prefix the .deb installs into.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-prefix.cmake)
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # name_version-release_architecture.deb
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

if(DEVKIT_KIT STREQUAL "malta")
  # Target files for a bare-metal board, as Debian packages them for other
  # bare-metal targets: Architecture all, below /usr/lib/<target>.
  set(CPACK_PACKAGE_NAME devkit-malta)
  set(CPACK_PACKAGE_FILE_NAME devkit-malta-${PROJECT_VERSION}-mipsel-none-elf)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
      "time service and board layers for bare-metal MIPS32r2 programs on QEMU's Malta and MIPSsim")
  set(CPACK_PACKAGE_DESCRIPTION
      "The time service of the bare-metal MIPS32 runtime (gettimeofday, settimeofday,
four interval timers by signal or handler) as libtimer.a, with the target's
headers, and board layers for QEMU's Malta and MIPSsim machines: start-up
object, linker script, interrupt levels, tick timer, clock and console. A GCC
specs file a board builds a board program in one command (mipsel-linux-gnu-gcc
-specs=malta.specs or -specs=mipssim.specs), a CMake toolchain file a board and
the package (devkit::timer, devkit::malta, devkit::mipssim) do the same in CMake,
and malta-run and mipssim-run run a program on the emulated board.")
  set(CPACK_DEBIAN_PACKAGE_NAME devkit-malta-mipsel-none-elf)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE all)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "gcc-mipsel-linux-gnu")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qemu-system-mips")
elseif(DEVKIT_KIT STREQUAL "hookreg")
  # i386 development files: headers in /usr/include/hookreg, the rest in the
  # multiarch library folder.
  set(CPACK_PACKAGE_NAME hookreg)
  set(CPACK_PACKAGE_FILE_NAME hookreg-${PROJECT_VERSION}-i386)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "module registry of the MIPS instruction-set simulator (static library)")
  set(CPACK_PACKAGE_DESCRIPTION
      "For one simulator instance the registry installs the eight standard modules,
keeps the lists of lifecycle hooks they register (init, resume, suspend, info,
uninstall), runs them, and does the generic start-up before and after the command
line is processed. The simulator defines sim_io_error, zalloc, sim_config_default
and the eight module install functions. Static library libhookreg.a with its
headers, a pkg-config file (hookreg) and a CMake package (devkit::hookreg).")
  set(CPACK_DEBIAN_PACKAGE_NAME libhookreg-dev)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
  set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
endif()

include(CPack)
