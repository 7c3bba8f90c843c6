# SPDX-License-Identifier: Apache-2.0
# The kit that a build installs (cmake --install) and packages (cpack), and where
# its files go below the install prefix. The layout is the one Debian uses, so that
# the .deb (prefix /usr) puts the files where Debian's own packages put theirs:
#   board    every board's bare-metal target files below lib/mipsel-none-elf, as
#            Debian's packages for other bare-metal targets do
#            (lib/<target>/{include,lib}); the boards' run commands in bin. Its
#            package is devkit-malta, the name of its first board.
#   hookreg  development files for i386 or amd64: headers in include/hookreg, the
#            library, its pkg-config and CMake files in lib/<triplet> (the multiarch
#            path), so that both install side by side.
# Other builds (host, clang, mipsel, bench) install nothing: the sanitizers' builds
# are for tests, not for linking into a user's program.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^i.86$")
  set(devkit_hookreg_kit_default ON)
else()
  set(devkit_hookreg_kit_default OFF)
endif()
option(DEVKIT_HOOKREG_KIT "Install and package the module registry built here"
       ${devkit_hookreg_kit_default})
if(DEVKIT_HOOKREG_KIT AND DEVKIT_SANITIZE)
  message(FATAL_ERROR "a build with the sanitizers installs no kit: its objects need their run time")
endif()

set(DEVKIT_KIT "")
if(DEVKIT_BARE_METAL)
  set(DEVKIT_KIT board)
  set(DEVKIT_BOARD_KIT_DIR lib/mipsel-none-elf)
  set(DEVKIT_BOARD_KIT_INCLUDEDIR ${DEVKIT_BOARD_KIT_DIR}/include)
  set(DEVKIT_BOARD_KIT_LIBDIR ${DEVKIT_BOARD_KIT_DIR}/lib)
  set(DEVKIT_BOARD_KIT_CMAKEDIR ${DEVKIT_BOARD_KIT_LIBDIR}/cmake/devkit-malta)
elseif(DEVKIT_HOOKREG_KIT)
  set(DEVKIT_KIT hookreg)
  # Debian's name of the architecture and its multiarch triplet.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^i.86$")
    set(DEVKIT_HOOKREG_ARCH i386)
    set(DEVKIT_HOOKREG_TRIPLET i386-linux-gnu)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
    set(DEVKIT_HOOKREG_ARCH amd64)
    set(DEVKIT_HOOKREG_TRIPLET x86_64-linux-gnu)
  else()
    message(FATAL_ERROR "the registry's kit is built for i386 or amd64, not ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
  set(DEVKIT_HOOKREG_INCLUDEDIR include/hookreg)
  set(DEVKIT_HOOKREG_LIBDIR lib/${DEVKIT_HOOKREG_TRIPLET})
  set(DEVKIT_HOOKREG_PKGCONFIGDIR ${DEVKIT_HOOKREG_LIBDIR}/pkgconfig)
  set(DEVKIT_HOOKREG_CMAKEDIR ${DEVKIT_HOOKREG_LIBDIR}/cmake/hookreg)
endif()
# Namespace of the imported targets of both CMake packages.
set(DEVKIT_NAMESPACE devkit::)

if(DEVKIT_KIT)
  # The Debian package's name names the kit's documentation folder in every
  # install: its copyright file, its user documentation.
  if(DEVKIT_KIT STREQUAL "board")
    set(DEVKIT_DEB_PACKAGE devkit-malta-mipsel-none-elf)
  else()
    set(DEVKIT_DEB_PACKAGE libhookreg-dev)
  endif()
  set(DEVKIT_DOCDIR share/doc/${DEVKIT_DEB_PACKAGE})
  set(DEVKIT_MANDIR share/man)
  # Builds exactly what the kit installs (cmake --build ... --target kit before
  # cmake --install): each part of the kit adds its targets to it.
  add_custom_target(kit)
endif()

# devkit_install_configured(TEMPLATE DESTINATION): installs into DESTINATION (below
# the prefix) the file that the configured TEMPLATE gives at install time, once the
# prefix is known: @DEVKIT_PREFIX@ is the install prefix as installed (the package's
# own for cpack), escaped for the GCC specs and pkg-config files that name it
# (cmake/install-configured.cmake). The name is TEMPLATE's, less its ".in".
function(devkit_install_configured template destination)
  install(CODE "
    set(devkit_template \"${template}\")
    set(devkit_destination \"${destination}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/install-configured.cmake\")")
endfunction()
