# Unpacks the Windows zip into an empty folder and fails unless it holds the
# README and, in a folder for each architecture, the DLL, its import
# library, the header, the CMake package and the tool, each where the README
# says, the DLL and the tool built for that folder's architecture. Run as:
#   cmake -DZIP=<file> -DOUTPUT=<folder> -DTOP=<top folder in the zip>
#         -DARCHITECTURES=<x86,x64,...> -DOBJDUMP=<objdump> -DDLL=<file name>
#         -DIMPORT_LIBRARY=<file name> -P unpack_zip.cmake
file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})
file(ARCHIVE_EXTRACT INPUT ${ZIP} DESTINATION ${OUTPUT})
if(NOT EXISTS ${OUTPUT}/${TOP}/README.md)
  message(FATAL_ERROR "${ZIP} holds no ${TOP}/README.md")
endif()

# The object format objdump names for each architecture's programs.
set(format_x86 pei-i386)
set(format_x64 pei-x86-64)

string(REPLACE "," ";" architectures "${ARCHITECTURES}")
file(GLOB folders RELATIVE ${OUTPUT}/${TOP} LIST_DIRECTORIES true ${OUTPUT}/${TOP}/*)
list(REMOVE_ITEM folders README.md)
list(SORT folders)
set(expected_folders ${architectures})
list(SORT expected_folders)
if(NOT folders STREQUAL expected_folders)
  message(FATAL_ERROR "${ZIP}: ${TOP} holds \"${folders}\" beside the README, not \"${expected_folders}\"")
endif()

foreach(architecture IN LISTS architectures)
  set(root ${OUTPUT}/${TOP}/${architecture})
  foreach(file bin/${DLL} lib/${IMPORT_LIBRARY} include/kelvoran/kelvoran.h bin/kelvoran-inventory.exe
               lib/cmake/Kelvoran/KelvoranConfig.cmake)
    if(NOT EXISTS ${root}/${file})
      message(FATAL_ERROR "${ZIP} holds no ${TOP}/${architecture}/${file}")
    endif()
  endforeach()
  foreach(program bin/${DLL} bin/kelvoran-inventory.exe)
    execute_process(COMMAND ${OBJDUMP} -f ${root}/${program} OUTPUT_VARIABLE header RESULT_VARIABLE failed)
    if(failed OR NOT header MATCHES "file format ${format_${architecture}}\n")
      message(FATAL_ERROR "${TOP}/${architecture}/${program} is not a ${format_${architecture}} file:\n${header}")
    endif()
  endforeach()
endforeach()
