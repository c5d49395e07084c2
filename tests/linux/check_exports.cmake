# Fails unless the library's dynamic symbol table defines exactly the nine
# exports. Run as: cmake -DLIBRARY=<path> -DNM=<nm> -P check_exports.cmake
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

set(expected GetAdapterInfo GetAdapterNum GetCPUInfo GetCurUserName GetHardDiskInfo
  GetHardDiskNum GetHostName GetIP GetMemoryInfo)
if(NOT defined STREQUAL expected)
  message(FATAL_ERROR "dynamic symbols of ${LIBRARY}:\n  ${defined}\nexpected exactly:\n  ${expected}")
endif()
message(STATUS "exactly the nine exports: ${defined}")
