# Installs a built tree into an empty staging prefix, as `cmake --install`
# does for a user. Run as: cmake -DTREE=<build tree> -DPREFIX=<prefix> -P stage.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${TREE} --prefix ${PREFIX} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install ${TREE} --prefix ${PREFIX} failed")
endif()
