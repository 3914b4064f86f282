# Linux on another Debian architecture (VELMORA_DEBIAN_ARCH: arm64, armhf, s390x) with Debian's
# cross compiler, against a sysroot of that architecture's own packages (VELMORA_SYSROOT, made by
# cross/scripts/sysroot). Programs built here run under qemu-user, CMake's emulator, with the
# sysroot as their root for the loader and the libraries.
set(CMAKE_SYSTEM_NAME Linux)

# try_compile projects read this file again and see only the variables listed here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMORA_DEBIAN_ARCH VELMORA_SYSROOT)
if(NOT VELMORA_DEBIAN_ARCH OR NOT IS_DIRECTORY "${VELMORA_SYSROOT}")
  message(FATAL_ERROR "set VELMORA_DEBIAN_ARCH and VELMORA_SYSROOT (see cross/scripts/sysroot)")
endif()

function(velmora_debian_architecture variable query)
  execute_process(COMMAND dpkg-architecture -a ${VELMORA_DEBIAN_ARCH} -q ${query}
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
  set(${variable} ${value} PARENT_SCOPE)
endfunction()
velmora_debian_architecture(triplet DEB_HOST_GNU_TYPE)
velmora_debian_architecture(multiarch DEB_HOST_MULTIARCH)
velmora_debian_architecture(CMAKE_SYSTEM_PROCESSOR DEB_HOST_GNU_CPU)

set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_SYSROOT ${VELMORA_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads the sysroot's .pc files and puts the sysroot before the paths they name.
set(ENV{PKG_CONFIG_LIBDIR} ${VELMORA_SYSROOT}/usr/lib/${multiarch}/pkgconfig:${VELMORA_SYSROOT}/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${VELMORA_SYSROOT})

# qemu-user names the 32-bit ARM one qemu-arm.
string(REGEX REPLACE "^arm.*" "arm" qemu_cpu ${CMAKE_SYSTEM_PROCESSOR})
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu_cpu} -L ${VELMORA_SYSROOT})
