# Runs a program and checks how it ended and what it wrote. Output goes to
# files, never to a pipe: a wine server started by the program would keep a
# pipe open after the program ends.
#
#   RUNNER       the emulator's words joined by "|" (empty: run directly)
#   PROGRAM      the program; ARGS its arguments joined by "|"
#   NAME         base name of the .out and .err files kept in the working folder
#   EXIT         zero or nonzero
#   STDERR_LINE  regular expression that the standard error, one line, must
#                match; without it the standard error must be empty
#   GOLDEN       file the standard output must equal, line endings aside
#   CHECKER      json_check, run through RUNNER on the standard output with
#                the EXPECTATIONS file

string(REPLACE "|" ";" runner "${RUNNER}")
string(REPLACE "|" ";" args "${ARGS}")
set(out_file ${NAME}.out)
set(err_file ${NAME}.err)

execute_process(
  COMMAND ${runner} ${PROGRAM} ${args}
  INPUT_FILE /dev/null
  OUTPUT_FILE ${out_file}
  ERROR_FILE ${err_file}
  RESULT_VARIABLE status)

file(READ ${err_file} err)
string(REPLACE "\r" "" err "${err}")

if(EXIT STREQUAL "zero" AND NOT status EQUAL 0)
  message(FATAL_ERROR "exited with ${status}, expected 0; standard error:\n${err}")
elseif(EXIT STREQUAL "nonzero" AND (status EQUAL 0 OR NOT status MATCHES "^[0-9]+$"))
  message(FATAL_ERROR "ended with '${status}', expected a non-zero exit status")
endif()

if(DEFINED STDERR_LINE)
  if(NOT err MATCHES "^[^\n]+\n$")
    message(FATAL_ERROR "standard error is not one line:\n${err}")
  endif()
  string(REGEX REPLACE "\n$" "" line "${err}")
  if(NOT line MATCHES "${STDERR_LINE}")
    message(FATAL_ERROR "standard error does not match '${STDERR_LINE}':\n${err}")
  endif()
elseif(NOT err STREQUAL "")
  message(FATAL_ERROR "unexpected standard error:\n${err}")
endif()

if(DEFINED GOLDEN)
  file(READ ${out_file} out)
  file(READ ${GOLDEN} expected)
  string(REPLACE "\r" "" out "${out}")
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "standard output differs from ${GOLDEN}; it was:\n${out}")
  endif()
endif()

if(DEFINED CHECKER)
  execute_process(
    COMMAND ${runner} ${CHECKER} ${out_file} ${EXPECTATIONS}
    INPUT_FILE /dev/null
    OUTPUT_FILE ${NAME}.check
    ERROR_FILE ${NAME}.check
    RESULT_VARIABLE check_status)
  if(NOT check_status EQUAL 0)
    file(READ ${NAME}.check problems)
    file(READ ${out_file} out)
    message(FATAL_ERROR "${problems}\nstandard output was:\n${out}")
  endif()
endif()
