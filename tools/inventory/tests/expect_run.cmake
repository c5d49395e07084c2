# Runs a program and checks how it ended and what it wrote. Output goes to
# files, never to a pipe: a wine server started by the program would keep a
# pipe open after the program ends.
#
#   RUNNER       the emulator's words joined by "|" (empty: run directly)
#   PROGRAM      the program; ARGS its arguments joined by "|"
#   ENV          VAR=VALUE settings joined by "|", for the program only
#   NAME         base name of the .out and .err files kept in the working folder
#   EXIT         the exit status expected
#   STDERR_LINE  regular expression that the standard error, one line, must
#                match; without it the standard error must be empty
#   STDERR_NOTE  the same for a line that may also be absent, as a note about
#                the machine the test runs on
#   GOLDEN       file the standard output must equal, line endings aside
#   CHECK        a command joined by "|" that must succeed; @OUT@ in it stands
#                for the file holding the standard output

string(REPLACE "|" ";" runner "${RUNNER}")
string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "|" ";" environment "${ENV}")
set(out_file ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.out)
set(err_file ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.err)

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${environment} ${runner} ${PROGRAM} ${args}
  INPUT_FILE /dev/null
  OUTPUT_FILE ${out_file}
  ERROR_FILE ${err_file}
  RESULT_VARIABLE status)

file(READ ${err_file} err)
string(REPLACE "\r" "" err "${err}")

if(NOT status STREQUAL "${EXIT}")
  message(FATAL_ERROR "ended with '${status}', expected exit status ${EXIT}; standard error:\n${err}")
endif()

if(DEFINED STDERR_NOTE AND NOT err STREQUAL "")
  set(STDERR_LINE "${STDERR_NOTE}")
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

if(DEFINED CHECK)
  string(REPLACE "@OUT@" "${out_file}" check "${CHECK}")
  string(REPLACE "|" ";" check "${check}")
  execute_process(
    COMMAND ${check}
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
