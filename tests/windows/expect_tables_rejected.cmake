# Runs check_dll_tables.cmake on a DLL that breaks its rules, and passes only
# when the check fails and names each expected problem: a check that accepts
# everything would otherwise pass unnoticed.
#
#   cmake -DCHECK=<check_dll_tables.cmake> -DOBJDUMP=... -DDLL=...
#         -DEXPORTS=... -DIMPORTS=... -DPROBLEMS=<text|text|...>
#         -P expect_tables_rejected.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${OBJDUMP} -DDLL=${DLL} -DEXPORTS=${EXPORTS} -DIMPORTS=${IMPORTS}
          -P ${CHECK}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output
  RESULT_VARIABLE result)

if(result EQUAL 0)
  message(FATAL_ERROR "the check accepted ${DLL}:\n${output}")
endif()

string(REPLACE "|" ";" problems "${PROBLEMS}")
set(missed "")
foreach(problem IN LISTS problems)
  string(FIND "${output}" "${problem}" at)
  if(at EQUAL -1)
    list(APPEND missed "${problem}")
  endif()
endforeach()
if(missed)
  message(FATAL_ERROR "the check failed but did not report: ${missed}\n${output}")
endif()
message(STATUS "rejected as expected:\n${output}")
