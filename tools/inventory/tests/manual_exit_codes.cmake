# The manual's EXIT STATUS list must say what --help says, code for code.
#
#   RUNNER, PROGRAM  as for expect_run.cmake
#   MANUAL           the manual page

string(REPLACE "|" ";" runner "${RUNNER}")
execute_process(COMMAND ${runner} ${PROGRAM} --help INPUT_FILE /dev/null OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "--help ended with ${status}")
endif()
string(REPLACE "\r" "" help "${help}")
string(REGEX REPLACE ".*\nExit status:\n" "" codes "${help}")
string(REGEX MATCHALL "  [0-9]+  [^\n]+" lines "${codes}")
if(NOT lines)
  message(FATAL_ERROR "--help lists no exit status:\n${help}")
endif()

file(READ ${MANUAL} manual)
string(TOLOWER "${manual}" manual)
foreach(line IN LISTS lines)
  string(REGEX MATCH "^  ([0-9]+)  (.*)$" found "${line}")
  string(TOLOWER "${CMAKE_MATCH_2}" meaning)
  string(FIND "${manual}" ".it ${CMAKE_MATCH_1}\n${meaning}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual does not list exit status ${CMAKE_MATCH_1} as '${CMAKE_MATCH_2}'")
  endif()
endforeach()
