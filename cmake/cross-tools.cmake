# SPDX-License-Identifier: Apache-2.0
# The cross tools that the builds of the boards' C and C++ libraries run
# (cmake/newlib.cmake, cmake/libstdcxx.cmake), as cache settings with checked
# defaults: the compilers, the archiver, its index and the symbol lister (CMake's
# CMAKE_C_COMPILER, CMAKE_CXX_COMPILER, CMAKE_AR, CMAKE_RANLIB, CMAKE_NM), and the
# assembler and linker that the compiler itself runs (DEVKIT_TARGET_AS,
# DEVKIT_TARGET_LD, by default what `gcc -print-prog-name` names).

# A program that the cross builds run: an absolute path to an executable.
function(devkit_check_tool variable)
  if(NOT IS_ABSOLUTE "${${variable}}" OR IS_DIRECTORY "${${variable}}" OR NOT EXISTS "${${variable}}")
    message(FATAL_ERROR "${variable} is '${${variable}}', not the path of a program; "
                        "scripts/setup.sh installs the cross tools")
  endif()
endfunction()

foreach(tool as ld)
  string(TOUPPER ${tool} name)
  if("$CACHE{DEVKIT_TARGET_${name}}" STREQUAL "")
    execute_process(COMMAND ${CMAKE_C_COMPILER} -print-prog-name=${tool} OUTPUT_VARIABLE found
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(REAL_PATH "${found}" found)
    set(DEVKIT_TARGET_${name} "${found}" CACHE FILEPATH "The target's ${tool}, as the C compiler runs it" FORCE)
  endif()
endforeach()
foreach(variable CMAKE_AR CMAKE_RANLIB CMAKE_NM DEVKIT_TARGET_AS DEVKIT_TARGET_LD)
  devkit_check_tool(${variable})
endforeach()
