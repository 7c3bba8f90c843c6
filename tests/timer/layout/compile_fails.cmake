# SPDX-License-Identifier: Apache-2.0
# cmake -DCOMPILER=... -DINCLUDE=... -DSOURCE=... -DMESSAGE=... -P compile_fails.cmake
# Passes when compiling SOURCE fails with exactly one error, the static assertion
# whose message matches MESSAGE (a regular expression); any other error, or a
# second one, fails it, so that a check that another error hides cannot pass.
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only -Wall -Wextra -Werror
                        -I${INCLUDE} ${SOURCE}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")
string(REGEX MATCHALL "error: " errors "${text}")
list(LENGTH errors count)
if(status EQUAL 0)
  message(FATAL_ERROR "compiled; expected the error \"${MESSAGE}\"")
elseif(NOT count EQUAL 1)
  message(FATAL_ERROR "${count} errors; expected only \"${MESSAGE}\":\n${text}")
elseif(NOT text MATCHES "error: static assertion failed: [^\n]*${MESSAGE}")
  message(FATAL_ERROR "another error than \"${MESSAGE}\":\n${text}")
endif()
