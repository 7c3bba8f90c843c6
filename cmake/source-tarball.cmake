# SPDX-License-Identifier: Apache-2.0
# devkit_source_tarball(VARIABLE GLOB PACKAGE): the cache setting VARIABLE, the
# path of a source tarball that a build extracts, by default the one file that
# GLOB finds where Debian's PACKAGE installs it; checked to be a file.
function(devkit_source_tarball variable pattern package)
  if("$CACHE{${variable}}" STREQUAL "")
    file(GLOB found ${pattern})
    list(LENGTH found count)
    if(count EQUAL 1)
      set(${variable} "${found}" CACHE FILEPATH "The source tarball of Debian's ${package}" FORCE)
    endif()
  endif()
  if("$CACHE{${variable}}" STREQUAL "" OR IS_DIRECTORY "$CACHE{${variable}}" OR NOT EXISTS "$CACHE{${variable}}")
    message(FATAL_ERROR "${variable}: want the one source tarball of Debian's ${package} (${pattern}), "
                        "found '${found}'; scripts/setup.sh installs it, or set ${variable} to its path")
  endif()
endfunction()
