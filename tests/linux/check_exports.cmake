# Fails unless the library's dynamic symbol table defines exactly the
# expected exports, each in the library's version node, and beside them only
# the node's own absolute symbol. Run as:
#   cmake -DLIBRARY=<path> -DNM=<nm> -DEXPORTS=<a,b,...> -DVERSION_NODE=<node> -P check_exports.cmake
# The list is comma-separated, since a semicolon would split the argument on
# the way through add_test.
if(NOT NM)
  set(NM nm)
endif()
if(NOT VERSION_NODE)
  message(FATAL_ERROR "check_exports: VERSION_NODE is not set")
endif()
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()

set(defined "")
string(REPLACE "\n" ";" lines "${table}")
foreach(line IN LISTS lines)
  # "<address> <kind> <name>[@@<node>]"; the name is the last field. The
  # node itself appears once as an absolute symbol, and is not an export.
  if(line MATCHES " A ${VERSION_NODE}$")
    continue()
  endif()
  # A name outside the node stays as it is written, so it cannot match.
  if(line MATCHES "([^ ]+)@@${VERSION_NODE}$")
    list(APPEND defined "${CMAKE_MATCH_1}")
  elseif(line MATCHES "([^ ]+)$")
    list(APPEND defined "${CMAKE_MATCH_1} (not in ${VERSION_NODE})")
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
