# Cross-compiles Quillmoss for 64-bit Windows with Debian's mingw-w64 compilers (the variant
# with POSIX threads, which std::thread needs), and runs what it builds, the tests among them,
# under wine. This file says how to build for Windows, and windows/ what the program carries
# there beside its code; scripts/build-windows uses this file for GLFW, GLEW and GoogleTest too.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Headers and libraries come from the cross toolchain and from the prefixes named in
# CMAKE_PREFIX_PATH, never from the build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# An executable that runs on Windows with nothing installed beside it: the C and C++ runtimes,
# and GLEW's static library instead of its DLL. It is stripped (-s): the debugging sections that
# the MinGW runtime's libraries bring, none of them the program's, would double its size.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -s")
set(GLEW_USE_STATIC_LIBS ON)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
