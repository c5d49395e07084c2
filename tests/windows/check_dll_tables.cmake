# Reads a DLL's export and import tables with objdump and fails, listing
# every problem, unless the export table holds exactly the expected names and
# the DLL imports nothing but the allowed DLLs.
#
#   cmake -DOBJDUMP=<objdump> -DDLL=<file> -DEXPORTS=<a,b,...>
#         -DIMPORTS=<x.dll,y.dll,...> -P check_dll_tables.cmake
#
# Lists are comma-separated, since a semicolon would split the argument on
# the way through add_test. Import names compare without regard to case, as
# the Windows loader does; export names compare exactly, as GetProcAddress
# does.
cmake_minimum_required(VERSION 3.25)

foreach(required OBJDUMP DLL EXPORTS IMPORTS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "check_dll_tables: ${required} is not set")
  endif()
endforeach()

string(REPLACE "," ";" expected_exports "${EXPORTS}")
string(REPLACE "," ";" allowed_imports "${IMPORTS}")
string(TOLOWER "${allowed_imports}" allowed_imports)

execute_process(
  COMMAND ${OBJDUMP} -p ${DLL}
  OUTPUT_VARIABLE dump
  ERROR_VARIABLE dump_error
  RESULT_VARIABLE dump_result)
if(NOT dump_result EQUAL 0)
  message(FATAL_ERROR "objdump -p ${DLL} failed (${dump_result}): ${dump_error}")
endif()

# objdump prints each line of its tables with a leading tab; CMake lists
# cannot hold the semicolons some lines may carry, so they are masked first.
string(REPLACE ";" "<semicolon>" dump "${dump}")
string(REPLACE "\n" ";" lines "${dump}")

set(exported_names "")
set(address_entries 0)
set(forwarders 0)
set(imported_dlls "")
set(section "")
foreach(line IN LISTS lines)
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(section names)
    continue()
  elseif(line MATCHES "^Export Address Table")
    set(section addresses)
    continue()
  elseif(line STREQUAL "" OR NOT line MATCHES "^\t")
    set(section "")
  endif()

  if(section STREQUAL "names" AND line MATCHES "^\t\\[ *[0-9]+\\] (.+)$")
    list(APPEND exported_names "${CMAKE_MATCH_1}")
  elseif(section STREQUAL "addresses" AND line MATCHES "^\t\\[ *[0-9]+\\] ")
    math(EXPR address_entries "${address_entries} + 1")
    if(line MATCHES "Forwarder RVA")
      math(EXPR forwarders "${forwarders} + 1")
    endif()
  endif()

  if(line MATCHES "^\tDLL Name: (.+)$")
    list(APPEND imported_dlls "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(problems "")

foreach(name IN LISTS expected_exports)
  if(NOT name IN_LIST exported_names)
    list(APPEND problems "missing export: ${name}")
  endif()
endforeach()
foreach(name IN LISTS exported_names)
  if(NOT name IN_LIST expected_exports)
    list(APPEND problems "unexpected export: ${name}")
  endif()
endforeach()
list(LENGTH exported_names name_count)
list(REMOVE_DUPLICATES exported_names)
list(LENGTH exported_names distinct_count)
if(NOT name_count EQUAL distinct_count)
  list(APPEND problems "an export name appears more than once")
endif()
# An entry of the address table without a name is an export by ordinal
# only, which a look-up by name never finds but a host could still reach.
if(NOT address_entries EQUAL name_count)
  list(APPEND problems "export address table has ${address_entries} entries for ${name_count} names")
endif()
if(forwarders GREATER 0)
  list(APPEND problems "${forwarders} exports forward to another DLL")
endif()

if(imported_dlls STREQUAL "")
  # Every Windows DLL imports something; finding nothing means the dump was
  # not understood.
  list(APPEND problems "no imported DLL found in the dump")
endif()
foreach(dll IN LISTS imported_dlls)
  string(TOLOWER "${dll}" lower)
  if(NOT lower IN_LIST allowed_imports)
    list(APPEND problems "unexpected import: ${dll}")
  endif()
endforeach()

if(problems)
  foreach(problem IN LISTS problems)
    message(STATUS "${problem}")
  endforeach()
  list(LENGTH problems problem_count)
  message(FATAL_ERROR "${DLL}: ${problem_count} problems in its export and import tables")
endif()

list(JOIN exported_names ", " export_text)
list(JOIN imported_dlls ", " import_text)
message(STATUS "exports: ${export_text}")
message(STATUS "imports: ${import_text}")
