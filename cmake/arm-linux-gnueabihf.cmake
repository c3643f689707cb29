# Cross-building basify for armhf (32-bit Raspberry Pi OS, Debian on ARMv7) with Debian's
# cross compilers; programs built run under qemu-user (scripts/test-arm.sh).
#
#   cmake -S . -B build-armhf -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
set(CMAKE_SYSTEM_PROCESSOR arm)
set(basify_cross_triple arm-linux-gnueabihf)
set(basify_cross_architecture armhf)
set(basify_cross_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-arm-cross.cmake)
