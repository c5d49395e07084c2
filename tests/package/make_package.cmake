# Makes the tree's package with CPack into an empty folder, and fails unless
# the package of the given file name is there afterwards. Run as:
#   cmake -DCPACK=<cpack> -DTREE=<build tree> -DOUTPUT=<folder> -DPACKAGE=<file name> -P make_package.cmake
file(REMOVE_RECURSE ${OUTPUT})
execute_process(COMMAND ${CPACK} --config ${TREE}/CPackConfig.cmake -B ${OUTPUT}
  WORKING_DIRECTORY ${TREE} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(failed OR NOT EXISTS ${OUTPUT}/${PACKAGE})
  message(FATAL_ERROR "cpack did not make ${OUTPUT}/${PACKAGE}:\n${out}\n${err}")
endif()
message(STATUS "made ${OUTPUT}/${PACKAGE}")
