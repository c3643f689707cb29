# Cross-building basify for arm64 (64-bit Raspberry Pi OS, Debian on ARM) with Debian's
# cross compilers; programs built run under qemu-user (scripts/test-arm.sh).
#
#   cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(basify_cross_triple aarch64-linux-gnu)
set(basify_cross_architecture arm64)
set(basify_cross_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-arm-cross.cmake)
