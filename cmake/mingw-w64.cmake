# What every mingw-w64 cross build shares. A toolchain file sets
# KELVORAN_MINGW_TARGET (the compilers' triplet) and CMAKE_SYSTEM_PROCESSOR,
# then includes this file. The -posix compilers have std::thread and
# std::condition_variable, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${KELVORAN_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELVORAN_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${KELVORAN_MINGW_TARGET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KELVORAN_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Programs and the DLL carry their C++ runtime, libgcc and winpthread inside,
# so they need nothing beside them but system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
