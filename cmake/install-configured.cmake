# SPDX-License-Identifier: Apache-2.0
# Included by the install code of devkit_install_configured (cmake/kit.cmake):
# writes devkit_template, less its ".in", into devkit_destination below DESTDIR and
# the install prefix, with @DEVKIT_PREFIX@ the prefix as installed. Both readers of
# such files, GCC's specs and pkg-config, split words at spaces unless a backslash
# escapes them, so spaces and backslashes in the prefix are escaped: a prefix
# such as "$HOME/dev kit" stays one word.
get_filename_component(DEVKIT_PREFIX "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
string(REGEX REPLACE "/+$" "" DEVKIT_PREFIX "${DEVKIT_PREFIX}")
string(REGEX REPLACE "([\\\\ ])" "\\\\\\1" DEVKIT_PREFIX "${DEVKIT_PREFIX}")
get_filename_component(devkit_name "${devkit_template}" NAME)
string(REGEX REPLACE "\\.in$" "" devkit_name "${devkit_name}")
set(devkit_file "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${devkit_destination}/${devkit_name}")
message(STATUS "Installing: ${devkit_file}")
configure_file("${devkit_template}" "${devkit_file}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${devkit_file}")
