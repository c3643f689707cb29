# What the ARM toolchain files share (cmake/aarch64-linux-gnu.cmake for arm64,
# cmake/arm-linux-gnueabihf.cmake for armhf): Debian's cross compilers for the GNU triple
# basify_cross_triple, the Debian architecture basify_cross_architecture, and qemu-user
# basify_cross_qemu to run what the build makes.
#
# Headers and libraries come from the cross compilers' own tree (/usr/<triple>) and from
# Debian's multiarch folders for that architecture (/usr/lib/<triple>), where libvterm of
# that architecture lives for the unit tests that read a painted screen.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${basify_cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${basify_cross_triple}-g++)
set(CMAKE_AR ${basify_cross_triple}-ar)
set(CMAKE_RANLIB ${basify_cross_triple}-ranlib)
set(CMAKE_STRIP ${basify_cross_triple}-strip)
set(CMAKE_OBJDUMP ${basify_cross_triple}-objdump)

set(basify_cross_sysroot /usr/${basify_cross_triple})
set(CMAKE_FIND_ROOT_PATH ${basify_cross_sysroot} /)
set(CMAKE_LIBRARY_ARCHITECTURE ${basify_cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the .pc files of that architecture only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${basify_cross_triple}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Programs built here run on the build machine under qemu-user: the dynamic loader and
# the C and C++ libraries from the cross compilers' tree (-L), then the multiarch folder.
find_program(basify_qemu NAMES ${basify_cross_qemu} ${basify_cross_qemu}-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${basify_qemu} -L ${basify_cross_sysroot} -E
    LD_LIBRARY_PATH=${basify_cross_sysroot}/lib:/usr/lib/${basify_cross_triple})

# The Debian package is for that architecture.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${basify_cross_architecture})
