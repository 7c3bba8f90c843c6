# SPDX-License-Identifier: Apache-2.0
# The board's C++ library: GCC's libstdc++.a and libsupc++.a, built once per build
# tree from the tarball of Debian's gcc-12-source package against newlib and the
# kit's headers, with the board's compiler and flags, and reused by later builds.
# Everything it writes lies in build/.../libstdc++.
#   devkit_libstdcxx(BOARD)   after board_layer and board_kit of BOARD
# BOARD is the board whose start-up object, linker script and layer configure's
# link tests link with: the library is the same for every board, since they share
# the system layer. Defines the imported targets libstdcxx and libsupcxx, the
# target libstdcxx_headers (its include folders, ahead of newlib's),
# LIBSTDCXX_PREFIX, LIBSTDCXX_INCLUDE_SUBDIRS (below the kit's include folder),
# LIBSTDCXX_TARBALL and LIBSTDCXX_TOP (its top folder, for the licence files).
include(ExternalProject)
include(gcc-source)

# The library's headers and objects must come from the release of the compiler
# that builds the programs: its ABI and its built-in names follow that release.
# Debian names the tarball after the release (gcc-12.2.0-dfsg.tar.xz); the
# extraction checks the release that the source itself states (gcc/BASE-VER).
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpfullversion OUTPUT_VARIABLE libstdcxx_compiler_version
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT DEVKIT_GCC_SOURCE_VERSION STREQUAL libstdcxx_compiler_version)
  message(FATAL_ERROR "libstdc++: the source ${DEVKIT_GCC_TARBALL} is GCC ${DEVKIT_GCC_SOURCE_VERSION}, "
                      "but ${CMAKE_CXX_COMPILER} is GCC ${libstdcxx_compiler_version}: the C++ library must "
                      "come from the compiler's own release (the gcc-N-source package of its version)")
endif()
set(LIBSTDCXX_TARBALL ${DEVKIT_GCC_TARBALL})
set(LIBSTDCXX_TOP ${DEVKIT_GCC_TOP})

set(LIBSTDCXX_PREFIX ${CMAKE_BINARY_DIR}/libstdc++/install)
set(LIBSTDCXX_SOURCE_DIR ${CMAKE_BINARY_DIR}/libstdc++/source)
set(LIBSTDCXX_HOST mipsel-elf)
set(LIBSTDCXX_INCLUDE_SUBDIRS c++/${libstdcxx_compiler_version} c++/${libstdcxx_compiler_version}/${LIBSTDCXX_HOST}
                              c++/${libstdcxx_compiler_version}/backward)

function(devkit_libstdcxx board)
  set(work ${CMAKE_BINARY_DIR}/libstdc++)
  # The compilers that configure and the build run: the board's flags and
  # headers (the kit's, the runtime's <mips/*.h>, newlib's, the compiler's), and
  # for a link, the board as a program is linked (cmake/libstdcxx-compiler.sh.in).
  get_target_property(kit_headers board_headers INTERFACE_INCLUDE_DIRECTORIES)
  list(TRANSFORM kit_headers PREPEND "-isystem " OUTPUT_VARIABLE kit_isystem)
  string(JOIN " " compile_flags ${BOARD_TARGET_FLAGS} -G0 ${DEVKIT_NOT_LINUX_FLAGS} -nostdinc ${kit_isystem}
         -isystem ${NEWLIB_PREFIX}/include -isystem ${DEVKIT_GCC_INCLUDE_DIR})
  string(JOIN " " link_flags ${DEVKIT_BOARD_LINK_FLAGS} -T ${CMAKE_BINARY_DIR}/board/${board}/${board}.ld
         $<TARGET_OBJECTS:board_crt0> -Wl,--start-group $<TARGET_FILE:${board}> $<TARGET_FILE:timer>
         ${NEWLIB_PREFIX}/lib/libc.a ${NEWLIB_PREFIX}/lib/libm.a -Wl,--end-group -lgcc)
  foreach(driver gcc g++)
    set(driver_path ${CMAKE_C_COMPILER})
    if(driver STREQUAL "g++")
      set(driver_path ${CMAKE_CXX_COMPILER})
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/cmake/libstdcxx-compiler.sh.in ${work}/compiler/${driver}.in @ONLY)
    file(GENERATE OUTPUT ${work}/compiler/board-${driver} INPUT ${work}/compiler/${driver}.in
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()

  # Without exceptions the library ends a program where it would throw; the
  # board's report names the error first (board/common/system/cxx_library_error.h).
  # Sections of their own, so that a program's link keeps only what it calls. The
  # trees' paths mapped away, as for newlib: no installed object names them.
  set(path_maps -ffile-prefix-map=${LIBSTDCXX_SOURCE_DIR}/=gcc-${libstdcxx_compiler_version}/
                -ffile-prefix-map=${work}/obj/=gcc-${libstdcxx_compiler_version}/libstdc++-v3/
                -ffile-prefix-map=${DEVKIT_BOARD_COMMON_DIR}/=board/common/)
  string(JOIN " " cxxflags -O2 -ffunction-sections -fdata-sections ${path_maps} -fno-exceptions
         -include ${DEVKIT_BOARD_COMMON_DIR}/system/cxx_library_error.h)
  string(JOIN " " cflags -O2 -ffunction-sections -fdata-sections ${path_maps})
  cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
  if(jobs GREATER 8)
    set(jobs 8)
  endif()
  # Only what the library's build reads: its own folder without its tests and
  # manual (its configure writes the Makefiles of both and the manual's style
  # sheet), the top level's scripts and licences, the shared configure macros and
  # headers, libgcc's thread and unwinder-table headers, the demangler that
  # libsupc++ compiles, and the file-type probe that configure runs whether or
  # not it builds the backtrace; and the compiler's support routines that the
  # boards build from it (board/common/CMakeLists.txt).
  set(libgcc_sources ${DEVKIT_LIBGCC_SOURCES})
  list(FILTER libgcc_sources EXCLUDE REGEX "^include") # all of include/ is extracted
  devkit_gcc_source(libstdcxx_source ${LIBSTDCXX_SOURCE_DIR} libstdc++-v3 !libstdc++-v3/testsuite/*/*
    !libstdc++-v3/doc/html !libstdc++-v3/doc/xml !libstdc++-v3/doc/doxygen config include *.* install-sh
    missing mkinstalldirs COPYING* gcc/DATESTAMP libgcc/gthr*.h libgcc/unwind-pe.h libiberty/cp-demangle.*
    libbacktrace/filetype.awk ${libgcc_sources})
  ExternalProject_Add(libstdcxx_build
    DEPENDS libstdcxx_source newlib ${board} board_crt0 timer
    DOWNLOAD_COMMAND ""
    PREFIX ${work}
    STAMP_DIR ${work}/stamp
    DOWNLOAD_DIR ${work}/download
    TMP_DIR ${work}/tmp
    SOURCE_DIR ${LIBSTDCXX_SOURCE_DIR}
    BINARY_DIR ${work}/obj
    INSTALL_DIR ${LIBSTDCXX_PREFIX}
    # A fresh tree each time: the library's makefiles do not track its generated
    # configuration header, so objects built before a configure would stay.
    CONFIGURE_COMMAND find <BINARY_DIR> -mindepth 1 -delete
      COMMAND ${CMAKE_COMMAND} -E env CC=${work}/compiler/board-gcc CXX=${work}/compiler/board-g++
      AR=${CMAKE_AR} RANLIB=${CMAKE_RANLIB} NM=${CMAKE_NM} AS=${DEVKIT_TARGET_AS}
      LD=${DEVKIT_TARGET_LD} "CXXFLAGS=${cxxflags}" "CFLAGS=${cflags}"
      <SOURCE_DIR>/libstdc++-v3/configure --host=${LIBSTDCXX_HOST} --prefix=<INSTALL_DIR>
      --with-newlib --disable-shared --disable-multilib --disable-libstdcxx-pch --disable-nls
      --disable-libstdcxx-backtrace --enable-libstdcxx-time=yes
    # With newlib, configure states the C library's functions by hand instead of
    # testing them, and C11's timespec_get is not among them; the board provides
    # it (board/common/system/posix_clocks.cpp), and <ctime> gives std::timespec_get
    # only when the configuration says so.
      COMMAND sed -i "s|^/[*] #undef HAVE_TIMESPEC_GET [*]/$|#define HAVE_TIMESPEC_GET 1|" config.h
      COMMAND grep -qx "#define HAVE_TIMESPEC_GET 1" config.h
    BUILD_COMMAND make -j${jobs}
    INSTALL_COMMAND make install
    # The nothrow forms of new are the board's: the library's, built without
    # exceptions, end the program where they should give null.
      COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/libstdcxx-nothrow-new.sh ${CMAKE_AR} ${CMAKE_NM} <INSTALL_DIR>/lib
    BUILD_BYPRODUCTS ${LIBSTDCXX_PREFIX}/lib/libstdc++.a ${LIBSTDCXX_PREFIX}/lib/libsupc++.a
    LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)

  # Configure's findings follow the board's system layer, its time calls and its
  # headers: a change there (a system call added, a POSIX option stated), or in
  # the trimming of its archives, configures and builds the library again.
  get_target_property(sources board_common SOURCES)
  get_target_property(time_sources board_time_objects SOURCES)
  set(layer_sources)
  foreach(source ${sources} ${time_sources})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${DEVKIT_BOARD_COMMON_DIR})
    list(APPEND layer_sources ${source})
  endforeach()
  file(GLOB_RECURSE layer_headers CONFIGURE_DEPENDS ${DEVKIT_BOARD_COMMON_DIR}/include/*.h)
  ExternalProject_Add_StepDependencies(libstdcxx_build configure ${layer_sources} ${layer_headers}
                                     ${PROJECT_SOURCE_DIR}/cmake/libstdcxx-nothrow-new.sh)

  add_library(libstdcxx_headers INTERFACE)
  set(dirs ${LIBSTDCXX_INCLUDE_SUBDIRS})
  list(TRANSFORM dirs PREPEND ${LIBSTDCXX_PREFIX}/include/)
  foreach(dir ${dirs})
    file(MAKE_DIRECTORY ${dir})
  endforeach()
  # C++ only: its <stdlib.h> and kin wrap the C library's for C++.
  target_include_directories(libstdcxx_headers SYSTEM BEFORE INTERFACE "$<$<COMPILE_LANGUAGE:CXX>:${dirs}>")
  add_dependencies(libstdcxx_headers libstdcxx_build)
  foreach(lib stdcxx supcxx)
    string(REPLACE "cxx" "c++" name ${lib})
    add_library(lib${lib} STATIC IMPORTED GLOBAL)
    set_target_properties(lib${lib} PROPERTIES IMPORTED_LOCATION ${LIBSTDCXX_PREFIX}/lib/lib${name}.a)
    add_dependencies(lib${lib} libstdcxx_build)
  endforeach()
endfunction()
