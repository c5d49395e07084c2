# Builds the consumer host in tests/consumer against one installed copy of
# Kelvoran, runs it, and fails unless it ran clean, reported all nine
# exports, and used the library file of that copy. Run as:
#   cmake -DHOW=cmake -DPACKAGE_DIR=<prefix>/<libdir>/cmake/Kelvoran [-DTOOLCHAIN=<file>] ...
#   cmake -DHOW=pkg-config -DPKG_CONFIG_LIBDIR=<folder> -DCOMPILER=<c++>
#         [-DPKG_CONFIG_PREFIX=<prefix the tree was moved to>] [-DEXPECT_FLAGS=<flags>] ...
#   cmake -DHOW=compile-line -DPREFIX=<prefix> -DCOMPILER=<c++> -DLINK=<flags joined by |> ...
# with, always:
#   -DSOURCE=<tests/consumer> -DWORK=<scratch folder> -DLIBRARY_DIR=<folder of the library>
#   [-DRUNNER=<emulator words joined by |>]
# -DHINTS=OFF builds and runs against the copy installed on the system, with
# no hint at all: find_package, pkg-config and the dynamic linker search
# their own default places, and must find PACKAGE_DIR and LIBRARY_DIR there.
cmake_minimum_required(VERSION 3.25)

function(run_or_fail what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(failed)
    message(FATAL_ERROR "${what} failed (${failed}):\n${out}\n${err}")
  endif()
endfunction()

if(NOT DEFINED HINTS)
  set(HINTS ON)
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(sources ${SOURCE}/main.cpp)
# A program that runs under an emulator is a Windows one.
string(REPLACE "|" ";" runner "${RUNNER}")
if(runner)
  set(program ${WORK}/kelvoran_consumer.exe)
else()
  set(program ${WORK}/kelvoran_consumer)
endif()

if(HOW STREQUAL "cmake")
  set(configure -S ${SOURCE} -B ${WORK} -DCMAKE_BUILD_TYPE=Release)
  if(HINTS)
    list(APPEND configure -DKelvoran_DIR=${PACKAGE_DIR})
  endif()
  if(TOOLCHAIN)
    list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
  endif()
  run_or_fail("configuring the consumer" ${CMAKE_COMMAND} ${configure})
  # find_package must have taken the copy it was pointed at.
  file(STRINGS ${WORK}/CMakeCache.txt found REGEX "^Kelvoran_DIR:")
  string(REGEX REPLACE "^Kelvoran_DIR:[A-Z]+=" "" found "${found}")
  file(REAL_PATH "${found}" found_real)
  file(REAL_PATH "${PACKAGE_DIR}" expected_real)
  if(NOT found_real STREQUAL expected_real)
    message(FATAL_ERROR "find_package used ${found}, not ${PACKAGE_DIR}")
  endif()
  run_or_fail("building the consumer" ${CMAKE_COMMAND} --build ${WORK})
else()
  if(HOW STREQUAL "pkg-config")
    # With hints, only the given folder is searched, so an installed copy is
    # not seen; without, pkg-config's own folders alone.
    if(HINTS)
      set(search PKG_CONFIG_PATH= PKG_CONFIG_LIBDIR=${PKG_CONFIG_LIBDIR})
    else()
      set(search --unset=PKG_CONFIG_PATH --unset=PKG_CONFIG_LIBDIR)
    endif()
    set(pkg_config pkg-config)
    if(DEFINED PKG_CONFIG_PREFIX)
      list(APPEND pkg_config --define-variable=prefix=${PKG_CONFIG_PREFIX})
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${search} ${pkg_config} --cflags --libs kelvoran
                    RESULT_VARIABLE failed OUTPUT_VARIABLE flags ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(failed)
      message(FATAL_ERROR "pkg-config found no kelvoran (${search}):\n${err}")
    endif()
    if(DEFINED EXPECT_FLAGS AND NOT flags STREQUAL EXPECT_FLAGS)
      message(FATAL_ERROR "pkg-config gave '${flags}', not '${EXPECT_FLAGS}'")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(APPEND sources ${SOURCE}/library_file_linux.cpp)
  else()
    string(REPLACE "|" ";" flags "${LINK}")
    list(APPEND sources ${SOURCE}/library_file_windows.cpp)
  endif()
  string(REPLACE "|" ";" compiler "${COMPILER}")
  run_or_fail("compiling the consumer" ${compiler} -std=c++17 -Wall -Wextra -Werror ${sources} ${flags} -o ${program})
endif()

# The program's output goes to files: under Wine a pipe would stay open as
# long as Wine's server runs.
if(runner)
  # Windows finds a DLL along PATH, which Wine takes from WINEPATH.
  set(environment WINEPATH=${LIBRARY_DIR})
elseif(NOT HINTS)
  set(environment --unset=LD_LIBRARY_PATH)
else()
  set(environment LD_LIBRARY_PATH=${LIBRARY_DIR})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} ${runner} ${program}
  RESULT_VARIABLE status OUTPUT_FILE ${WORK}/output.txt ERROR_FILE ${WORK}/errors.txt INPUT_FILE /dev/null)
file(READ ${WORK}/output.txt output)
file(READ ${WORK}/errors.txt errors)
message(STATUS "${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the consumer exited with ${status}:\n${errors}")
endif()

foreach(export GetAdapterInfo GetAdapterNum GetCPUInfo GetCurUserName GetHardDiskInfo
               GetHardDiskNum GetHostName GetIP GetMemoryInfo)
  if(NOT output MATCHES "(^|\n)${export} ")
    message(FATAL_ERROR "the consumer did not report ${export}")
  endif()
endforeach()

# Windows names the file as a drive path; Wine's Z: is the Unix root.
if(NOT output MATCHES "(^|\n)library ([^\n]+)")
  message(FATAL_ERROR "the consumer could not tell which library it loaded")
endif()
set(loaded "${CMAKE_MATCH_2}")
string(REPLACE "\\" "/" loaded "${loaded}")
string(REGEX REPLACE "^[Zz]:" "" loaded "${loaded}")
get_filename_component(loaded_dir "${loaded}" DIRECTORY)
file(REAL_PATH "${loaded_dir}" loaded_dir)
file(REAL_PATH "${LIBRARY_DIR}" expected_dir)
if(NOT loaded_dir STREQUAL expected_dir)
  message(FATAL_ERROR "the consumer loaded ${loaded}, not the library in ${LIBRARY_DIR}")
endif()
