# Unpacks the Windows zip into an empty folder and fails unless it holds the
# DLL, its import library, the header, the tool and the README, each where
# the README says. Run as:
#   cmake -DZIP=<file> -DOUTPUT=<folder> -DTOP=<top folder in the zip>
#         -DDLL=<file name> -DIMPORT_LIBRARY=<file name> -P unpack_zip.cmake
file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})
file(ARCHIVE_EXTRACT INPUT ${ZIP} DESTINATION ${OUTPUT})
foreach(file bin/${DLL} lib/${IMPORT_LIBRARY} include/kelvoran/kelvoran.h bin/kelvoran-inventory.exe
             README.md lib/cmake/Kelvoran/KelvoranConfig.cmake)
  if(NOT EXISTS ${OUTPUT}/${TOP}/${file})
    message(FATAL_ERROR "${ZIP} holds no ${TOP}/${file}")
  endif()
endforeach()
