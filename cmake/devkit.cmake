# Adds a test that checks a delivered library's ELF header and symbols against
# rules files in tests/abi (see check-object.sh there).
function(devkit_object_check name library)
  list(TRANSFORM ARGN PREPEND ${CMAKE_SOURCE_DIR}/tests/abi/)
  add_test(NAME ${name}
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/abi/check-object.sh ${CMAKE_NM} ${CMAKE_READELF}
                   $<TARGET_FILE:${library}> ${ARGN})
endfunction()
