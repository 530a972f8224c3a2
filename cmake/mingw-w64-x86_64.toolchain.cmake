# Cross build for Windows x64 with Debian's mingw-w64 (posix thread model) on Linux.
# Libraries come from the project's own prefix of cross-built dependencies
# (scripts/build-windows-deps.sh) first, then from the mingw-w64 sysroot; test programs
# run under Wine through scripts/wine-run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64) # libjpeg-turbo picks its SIMD code by this

# The -posix compilers by name: std::mutex and std::thread need the posix thread model, and
# the plain x86_64-w64-mingw32-g++ follows whichever variant the alternatives point to.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

get_filename_component(_quorix_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(QUORIX_MINGW_DEPS_PREFIX "${_quorix_root}/.deps/mingw-w64")

# Our prefix first: Debian's mingw zlib in the sysroot would bring zlib1.dll along.
set(CMAKE_FIND_ROOT_PATH "${QUORIX_MINGW_DEPS_PREFIX}" /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Fully static: with only -static-libgcc -static-libstdc++ the programs still need
# libwinpthread-1.dll, and Wine then fails to start them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR "${_quorix_root}/scripts/wine-run")
