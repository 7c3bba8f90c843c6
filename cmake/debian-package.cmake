# SPDX-License-Identifier: Apache-2.0
# Run by cpack (its External generator, cmake/packaging.cmake) once the kit is
# installed below /usr in the staging folder: makes the kit's Debian package from
# that install with dpkg-deb. CPack's own DEB generator cannot write Multi-Arch,
# which the registry's package needs to install beside its other architecture.
#
# Read from the CPack configuration: CPACK_DEVKIT_DEB_PACKAGE, _ARCHITECTURE,
# _MULTIARCH (optional), _SECTION, _DEPENDS and _RECOMMENDS (optional),
# _LINTIAN_OVERRIDES (optional: a file of overrides, each with its reason),
# _CHANGELOG (the template of the Debian changelog), CPACK_PACKAGE_VERSION,
# CPACK_DEBIAN_PACKAGE_RELEASE, CPACK_PACKAGE_CONTACT, the summary and the
# description (paragraphs of lines under 80 columns).
set(root "${CPACK_TEMPORARY_DIRECTORY}")
set(package ${CPACK_DEVKIT_DEB_PACKAGE})
set(version ${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(doc "${root}/usr/share/doc/${package}")
if(NOT EXISTS "${doc}/copyright")
  message(FATAL_ERROR "the kit installs no ${doc}/copyright")
endif()

# Files that only the Debian package has: its changelog and lintian's overrides.
set(DEB_PACKAGE ${package})
set(DEB_VERSION ${version})
set(DEB_MAINTAINER ${CPACK_PACKAGE_CONTACT})
configure_file("${CPACK_DEVKIT_DEB_CHANGELOG}" "${CPACK_TOPLEVEL_DIRECTORY}/changelog.Debian" @ONLY)
# gzip -n: no name or time in the header, so that each architecture's package
# carries the same bytes (Multi-Arch: same).
execute_process(COMMAND gzip -9nc "${CPACK_TOPLEVEL_DIRECTORY}/changelog.Debian"
                OUTPUT_FILE "${doc}/changelog.Debian.gz" COMMAND_ERROR_IS_FATAL ANY)
if(CPACK_DEVKIT_DEB_LINTIAN_OVERRIDES)
  file(MAKE_DIRECTORY "${root}/usr/share/lintian/overrides")
  file(COPY_FILE "${CPACK_DEVKIT_DEB_LINTIAN_OVERRIDES}"
       "${root}/usr/share/lintian/overrides/${package}" ONLY_IF_DIFFERENT)
endif()
execute_process(COMMAND chmod -R go-w,a+rX "${root}" COMMAND_ERROR_IS_FATAL ANY)

# md5sums and the installed size (KiB, each file rounded up, as dpkg counts it).
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
list(SORT files)
set(md5sums "")
set(size_kib 0)
foreach(file IN LISTS files)
  file(MD5 "${root}/${file}" sum)
  string(APPEND md5sums "${sum}  ${file}\n")
  file(SIZE "${root}/${file}" bytes)
  math(EXPR size_kib "${size_kib} + (${bytes} + 1023) / 1024")
endforeach()

# The description: the summary, then each line indented by one space, an empty
# line as " .".
string(REGEX REPLACE "\n+$" "" description "${CPACK_PACKAGE_DESCRIPTION}")
string(REGEX REPLACE "\n\n" "\n.\n" description "${description}")
string(REGEX REPLACE "\n" "\n " description "${description}")

set(control "Package: ${package}\n")
string(APPEND control "Version: ${version}\n")
string(APPEND control "Architecture: ${CPACK_DEVKIT_DEB_ARCHITECTURE}\n")
if(CPACK_DEVKIT_DEB_MULTIARCH)
  string(APPEND control "Multi-Arch: ${CPACK_DEVKIT_DEB_MULTIARCH}\n")
endif()
string(APPEND control "Maintainer: ${CPACK_PACKAGE_CONTACT}\n")
string(APPEND control "Installed-Size: ${size_kib}\n")
if(CPACK_DEVKIT_DEB_DEPENDS)
  string(APPEND control "Depends: ${CPACK_DEVKIT_DEB_DEPENDS}\n")
endif()
if(CPACK_DEVKIT_DEB_RECOMMENDS)
  string(APPEND control "Recommends: ${CPACK_DEVKIT_DEB_RECOMMENDS}\n")
endif()
if(CPACK_DEVKIT_DEB_SUGGESTS)
  string(APPEND control "Suggests: ${CPACK_DEVKIT_DEB_SUGGESTS}\n")
endif()
string(APPEND control "Section: ${CPACK_DEVKIT_DEB_SECTION}\n")
string(APPEND control "Priority: optional\n")
string(APPEND control "Description: ${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n ${description}\n")

file(WRITE "${root}/DEBIAN/control" "${control}")
file(WRITE "${root}/DEBIAN/md5sums" "${md5sums}")
file(CHMOD "${root}/DEBIAN/control" "${root}/DEBIAN/md5sums"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

set(deb "${CPACK_TOPLEVEL_DIRECTORY}/${package}_${version}_${CPACK_DEVKIT_DEB_ARCHITECTURE}.deb")
execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build "${root}" "${deb}"
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_EXTERNAL_BUILT_PACKAGES "${deb}")
