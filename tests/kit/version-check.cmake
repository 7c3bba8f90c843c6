# SPDX-License-Identifier: Apache-2.0
# cmake -DVERSION_FILE=F -DWANTED=X.Y[.Z] -DPOINTER_SIZE=4|8 -P version-check.cmake: prints
# TRUE when the CMake package version file F accepts a find_package(... X.Y) of a build
# with pointers of that many bytes.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "." ";" parts "${WANTED}")
list(APPEND parts 0 0 0)
list(GET parts 0 PACKAGE_FIND_VERSION_MAJOR)
list(GET parts 1 PACKAGE_FIND_VERSION_MINOR)
list(GET parts 2 PACKAGE_FIND_VERSION_PATCH)
set(PACKAGE_FIND_VERSION "${WANTED}")
set(PACKAGE_FIND_VERSION_COUNT 2)
set(CMAKE_SIZEOF_VOID_P ${POINTER_SIZE})
include("${VERSION_FILE}")
if(PACKAGE_VERSION_COMPATIBLE AND NOT PACKAGE_VERSION_UNSUITABLE)
  message(NOTICE TRUE)
else()
  message(NOTICE FALSE)
endif()
