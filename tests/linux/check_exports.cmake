# Fails unless the library's dynamic symbol table defines exactly the
# expected exports. Run as:
#   cmake -DLIBRARY=<path> -DNM=<nm> -DEXPORTS=<a,b,...> -P check_exports.cmake
# The list is comma-separated, since a semicolon would split the argument on
# the way through add_test.
if(NOT NM)
  set(NM nm)
endif()
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()

set(defined "")
string(REPLACE "\n" ";" lines "${table}")
foreach(line IN LISTS lines)
  # "<address> <kind> <name>"; the name is the last field.
  if(line MATCHES "([^ ]+)$")
    list(APPEND defined "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT defined)

string(REPLACE "," ";" expected "${EXPORTS}")
list(SORT expected)
if(expected STREQUAL "")
  message(FATAL_ERROR "check_exports: EXPORTS is not set")
endif()
if(NOT defined STREQUAL expected)
  message(FATAL_ERROR "dynamic symbols of ${LIBRARY}:\n  ${defined}\nexpected exactly:\n  ${expected}")
endif()
message(STATUS "exactly the expected exports: ${defined}")
