# --sanitize in every format: the fixture's inventory printed plainly as
# JSON, which tells the checker what identifies the machine, then sanitized
# as a table, as JSON and for Prometheus, none of which may hold any of it.
# The plain outputs must fail the same check, so that a checker that finds
# nothing cannot pass.
#
#   RUNNER, PROGRAM  as for expect_run.cmake
#   LIBRARY          the fixture library
#   CHECKER          the checker's command joined by "|"
#   NAME             base name of the output files kept in the working folder

string(REPLACE "|" ";" runner "${RUNNER}")
string(REPLACE "|" ";" checker "${CHECKER}")

function(print_inventory file)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${runner} ${PROGRAM} --library ${LIBRARY} ${ARGN}
    INPUT_FILE /dev/null
    OUTPUT_FILE ${file}
    ERROR_VARIABLE err
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "${ARGN}: status ${status}, standard error '${err}'")
  endif()
endfunction()

set(plain ${NAME}.plain.json)
print_inventory(${plain} --json)
set(plain_outputs ${plain})
set(sanitized_outputs)
foreach(format table json prometheus)
  print_inventory(${NAME}.plain.${format} --format ${format})
  list(APPEND plain_outputs ${NAME}.plain.${format})
  print_inventory(${NAME}.sanitized.${format} --format ${format} --sanitize)
  list(APPEND sanitized_outputs ${NAME}.sanitized.${format})
endforeach()

execute_process(COMMAND ${checker} ${plain} ${sanitized_outputs} RESULT_VARIABLE status ERROR_VARIABLE problems)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "identifiers survive --sanitize:\n${problems}")
endif()
foreach(output ${plain_outputs})
  execute_process(COMMAND ${checker} ${plain} ${output} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    message(FATAL_ERROR "the checker finds no identifier in the plain ${output}")
  endif()
endforeach()
