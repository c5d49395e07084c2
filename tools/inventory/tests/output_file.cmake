# --output replaces its file whole: the same bytes as standard output gets,
# no temporary file left beside it, readable by all whatever the umask, and
# on failure a non-zero status with nothing left behind.
#
#   RUNNER, PROGRAM  as for expect_run.cmake
#   LIBRARY          the fixture library
#   FOLDER           a scratch folder, emptied first
#   UMASK            a umask to run the program under (POSIX only)
#   FAILURE_STATUS   the exit status when the output could not be written

string(REPLACE "|" ";" runner "${RUNNER}")
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
if(DEFINED UMASK)
  set(runner sh -c "umask ${UMASK} && exec \"$@\"" sh ${runner})
endif()

# Runs the program with the given arguments; sets status and err.
macro(run_program)
  execute_process(
    COMMAND ${runner} ${PROGRAM} --library ${LIBRARY} ${ARGN}
    INPUT_FILE /dev/null
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE status)
endmacro()

function(expect_folder_holds)
  file(GLOB entries RELATIVE ${FOLDER} LIST_DIRECTORIES true "${FOLDER}/*" "${FOLDER}/.*")
  list(SORT entries)
  set(expected ${ARGN})
  list(SORT expected)
  if(NOT "${entries}" STREQUAL "${expected}")
    message(FATAL_ERROR "the folder holds '${entries}', expected '${expected}'")
  endif()
endfunction()

set(target ${FOLDER}/kelvoran.prom)
foreach(format prometheus json)
  run_program(--format ${format})
  set(printed "${out}")
  run_program(--format ${format} --output ${target})
  if(NOT status EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
    message(FATAL_ERROR "--output ${format}: status ${status}, standard output '${out}', standard error '${err}'")
  endif()
  file(READ ${target} written)
  if(NOT written STREQUAL printed)
    message(FATAL_ERROR "--output ${format} wrote something else than standard output gets:\n${written}")
  endif()
  expect_folder_holds(kelvoran.prom)
endforeach()

if(DEFINED UMASK)
  execute_process(COMMAND stat -c %a ${target} OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT mode STREQUAL "644")
    message(FATAL_ERROR "the file's mode is ${mode} under umask ${UMASK}, expected 644")
  endif()
endif()

# A folder that does not exist, and a path that is a folder, which the
# rename cannot replace: the second fails after the temporary file exists.
file(MAKE_DIRECTORY ${FOLDER}/taken)
foreach(path ${FOLDER}/missing/kelvoran.prom ${FOLDER}/taken)
  run_program(--format prometheus --output ${path})
  string(REPLACE "\r" "" err "${err}")
  if(NOT status STREQUAL "${FAILURE_STATUS}" OR NOT err MATCHES "^kelvoran-inventory: cannot [^\n]+\n$")
    message(FATAL_ERROR "--output ${path}: status ${status}, standard error '${err}'")
  endif()
  expect_folder_holds(kelvoran.prom taken)
endforeach()
file(GLOB left ${FOLDER}/taken/*)
if(left)
  message(FATAL_ERROR "left behind: ${left}")
endif()
