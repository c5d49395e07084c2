# Compiles one host source against the public header, as a host would, and
# checks the outcome: EXPECT is "compiles", or "refused" with the compiler's
# message matching MESSAGE.
#
#   cmake -DCOMPILER=c++ -DFLAGS="a|b" -DINCLUDE=dir -DSOURCE=file.cpp
#         -DEXPECT=compiles|refused [-DMESSAGE=regex] -P expect_compile.cmake
#
# A toolchain that cannot compile <string> at all with these flags (libc++
# not installed, for one) is reported as "skipped:", not as a refusal.
string(REPLACE "|" ";" flags "${FLAGS}")
set(command ${COMPILER} ${flags} -std=c++11 -Wall -Wextra -Werror -fsyntax-only -I${INCLUDE})

execute_process(COMMAND ${command} ${CMAKE_CURRENT_LIST_DIR}/string_probe.cpp RESULT_VARIABLE status ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "skipped: '${COMPILER} ${flags}' cannot compile <string>:\n${output}")
endif()

execute_process(COMMAND ${command} ${SOURCE} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "compiles")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SOURCE} did not compile with ${flags}:\n${output}")
  endif()
elseif(EXPECT STREQUAL "refused")
  if(status EQUAL 0)
    message(FATAL_ERROR "${SOURCE} compiled with ${flags}, though the header should refuse it")
  endif()
  if(NOT output MATCHES "${MESSAGE}")
    message(FATAL_ERROR "${SOURCE} failed with ${flags}, but not with the header's reason '${MESSAGE}':\n${output}")
  endif()
else()
  message(FATAL_ERROR "EXPECT must be compiles or refused, not '${EXPECT}'")
endif()
