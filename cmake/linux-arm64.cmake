# Cross-compiles Quillmoss for 64-bit ARM Linux with Debian's cross compiler, against the
# target's libraries in build/arm64/sysroot (the release's own arm64 packages, unpacked there by
# scripts/build-arm64), and runs what it builds, the tests among them, under user-mode qemu.
# This file is the build's only ARM-specific part.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Libraries, headers and CMake packages come from the private root, the C and C++ libraries from
# the cross compiler itself; programs are this machine's.
get_filename_component(QUILLMOSS_ARM64_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build/arm64/sysroot"
    ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH ${QUILLMOSS_ARM64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The libraries that those libraries need in turn.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-Wl,-rpath-link,${QUILLMOSS_ARM64_SYSROOT}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}")

# Nothing of the root's place on this machine goes into what is built, so that two builds of one
# commit in other folders give the same bytes: no run path into the root (the emulator finds
# its libraries, the target finds its own; a run path removed at install would leave padding
# that follows the path's length), and the root's headers named in the debug information as
# the target has them.
set(CMAKE_SKIP_BUILD_RPATH ON)
set(CMAKE_C_FLAGS_INIT "-ffile-prefix-map=${QUILLMOSS_ARM64_SYSROOT}/=/")
set(CMAKE_CXX_FLAGS_INIT "-ffile-prefix-map=${QUILLMOSS_ARM64_SYSROOT}/=/")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/lib/run-arm64)
