# SPDX-License-Identifier: Apache-2.0
# Parts of GCC's source, from the tarball of Debian's gcc-12-source package:
#   devkit_gcc_source(TARGET DESTINATION MEMBER...)
# extracts the MEMBERs (paths below the tarball's top folder, tar wildcards, a
# leading ! for one left out) into DESTINATION at build time, once: the target
# TARGET stands for them, and DESTINATION.stamp marks them done. Defines
# DEVKIT_GCC_TARBALL, DEVKIT_GCC_TOP (its top folder, gcc-X.Y.Z) and
# DEVKIT_GCC_SOURCE_VERSION (X.Y.Z, as Debian names the tarball).
include(source-tarball)
devkit_source_tarball(DEVKIT_GCC_TARBALL /usr/src/gcc-12/gcc-*.tar.* gcc-12-source)
get_filename_component(devkit_gcc_name "${DEVKIT_GCC_TARBALL}" NAME)
string(REGEX MATCH "^gcc-([0-9]+\\.[0-9]+\\.[0-9]+)" DEVKIT_GCC_TOP "${devkit_gcc_name}")
set(DEVKIT_GCC_SOURCE_VERSION "${CMAKE_MATCH_1}")
if(NOT DEVKIT_GCC_TOP)
  message(FATAL_ERROR "GCC's source: ${DEVKIT_GCC_TARBALL} is not named gcc-X.Y.Z...")
endif()

function(devkit_gcc_source target destination)
  string(JOIN "," members ${ARGN})
  add_custom_command(OUTPUT ${destination}.stamp
    COMMAND ${CMAKE_COMMAND} -DTARBALL=${DEVKIT_GCC_TARBALL} -DTOP=${DEVKIT_GCC_TOP}
            -DVERSION=${DEVKIT_GCC_SOURCE_VERSION} -DDESTINATION=${destination} -DMEMBERS=${members}
            -P ${PROJECT_SOURCE_DIR}/cmake/gcc-source-extract.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${destination}.stamp
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/gcc-source-extract.cmake ${DEVKIT_GCC_TARBALL}
    COMMENT "Extracting GCC's source into ${destination}" VERBATIM)
  add_custom_target(${target} DEPENDS ${destination}.stamp)
endfunction()

# The compiler's support routines, from its own source (libgcc/libgcc2.c), that
# the boards build rather than take from Debian's libgcc, which is built for
# Linux user space (-mabicalls): what C and C++ programs reach on MIPS32 beyond
# the 64-bit division and conversions and the complex multiplication of
# board/common/arith.
set(DEVKIT_LIBGCC_SOURCES libgcc/libgcc2.c libgcc/libgcc2.h gcc/tsystem.h gcc/coretypes.h include)
set(DEVKIT_LIBGCC_ROUTINES divdc3 divsc3 powidf2 powisf2 ctzdi2 clzdi2 popcountdi2 paritydi2 popcountsi2
                           paritysi2 ashldi3 ashrdi3 lshrdi3 clrsbdi2 clrsbsi2 addvsi3 addvdi3 subvsi3
                           subvdi3 mulvsi3 mulvdi3 negvsi2 negvdi2 absvsi2 absvdi2)

# devkit_libgcc_routines(TARGET SOURCE_TARGET SOURCE_DIR [PREFIX P])
# The object library TARGET: each of DEVKIT_LIBGCC_ROUTINES compiled from
# SOURCE_DIR (extracted by SOURCE_TARGET) for a target with 32-bit words, as the
# compiler's build compiles them. With PREFIX, TARGET is a library of them with
# each routine __NAME renamed P__NAME in the objects (the host's tests, beside the
# host's own routines of those names).
function(devkit_libgcc_routines target source_target source_dir)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "PREFIX" "")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
  # What the compiler's own build generates for the target: here only the word's
  # size (MIPS32's, 4 bytes); -fbuilding-libgcc predefines the rest.
  file(WRITE ${dir}/config/tconfig.h "#define USED_FOR_TARGET\n")
  file(WRITE ${dir}/config/tm.h "#define MIN_UNITS_PER_WORD 4\n")
  file(WRITE ${dir}/config/libgcc_tm.h "")
  set(sources)
  set(renames)
  foreach(routine ${DEVKIT_LIBGCC_ROUTINES})
    file(WRITE ${dir}/${routine}.c "#define L_${routine}\n#include \"libgcc2.c\"\n")
    set_source_files_properties(${dir}/${routine}.c PROPERTIES OBJECT_DEPENDS ${source_dir}.stamp)
    list(APPEND sources ${dir}/${routine}.c)
    list(APPEND renames --redefine-sym __${routine}=${arg_PREFIX}__${routine})
  endforeach()
  set(objects ${target})
  if(arg_PREFIX)
    set(objects ${target}_objects)
  endif()
  add_library(${objects} OBJECT ${sources})
  add_dependencies(${objects} ${source_target})
  target_include_directories(${objects} PRIVATE ${dir}/config ${source_dir}/libgcc ${source_dir}/gcc
                             ${source_dir}/include)
  target_compile_definitions(${objects} PRIVATE IN_LIBGCC2)
  target_compile_options(${objects} PRIVATE -fbuilding-libgcc -O2)
  if(arg_PREFIX)
    # The routines' code relies on the compiler's wrapping of signed overflow, as
    # it is built for the boards (the checked arithmetic's own sums); the host's
    # undefined-behaviour sanitizer is not to report it.
    target_compile_options(${objects} PRIVATE $<$<C_COMPILER_ID:GNU,Clang>:-fno-sanitize=signed-integer-overflow>)
    add_library(${target}_plain STATIC $<TARGET_OBJECTS:${objects}>)
    set(renamed ${dir}/lib${target}.a)
    add_custom_command(OUTPUT ${renamed} COMMAND ${CMAKE_OBJCOPY} ${renames} $<TARGET_FILE:${target}_plain> ${renamed}
                       DEPENDS ${target}_plain VERBATIM)
    add_custom_target(${target}_renamed DEPENDS ${renamed})
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${renamed})
    add_dependencies(${target} ${target}_renamed)
  endif()
endfunction()
