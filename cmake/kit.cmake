# SPDX-License-Identifier: Apache-2.0
# The kit that a build installs (cmake --install) and packages (cpack), and where
# its files go below the install prefix. The layout is the one Debian uses, so that
# the .deb (prefix /usr) puts the files where Debian's own packages put theirs:
#   malta    bare-metal target files below lib/mipsel-none-elf, as Debian's packages
#            for other bare-metal targets do (lib/<target>/{include,lib}); the
#            board runner in bin.
#   hookreg  i386 development files: headers in include/hookreg, the library, its
#            pkg-config and CMake files in lib/i386-linux-gnu (the multiarch path).
# Other builds (host, mipsel) install nothing.
set(DEVKIT_KIT "")
if(DEVKIT_BARE_METAL)
  set(DEVKIT_KIT malta)
  set(DEVKIT_MALTA_DIR lib/mipsel-none-elf)
  set(DEVKIT_MALTA_INCLUDEDIR ${DEVKIT_MALTA_DIR}/include)
  set(DEVKIT_MALTA_LIBDIR ${DEVKIT_MALTA_DIR}/lib)
  set(DEVKIT_MALTA_BOARDDIR ${DEVKIT_MALTA_LIBDIR}/malta) # specs, linker script, start-up object
  set(DEVKIT_MALTA_CMAKEDIR ${DEVKIT_MALTA_LIBDIR}/cmake/devkit-malta)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^i.86$")
  set(DEVKIT_KIT hookreg)
  set(DEVKIT_HOOKREG_INCLUDEDIR include/hookreg)
  set(DEVKIT_HOOKREG_LIBDIR lib/i386-linux-gnu)
  set(DEVKIT_HOOKREG_PKGCONFIGDIR ${DEVKIT_HOOKREG_LIBDIR}/pkgconfig)
  set(DEVKIT_HOOKREG_CMAKEDIR ${DEVKIT_HOOKREG_LIBDIR}/cmake/hookreg)
endif()
# Namespace of the imported targets of both CMake packages.
set(DEVKIT_NAMESPACE devkit::)
