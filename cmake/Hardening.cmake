# The protections Debian builds every package with, as dpkg-buildflags states them (all of its
# hardening features: stack protector, format checks, _FORTIFY_SOURCE, full RELRO with immediate
# binding), plus stack-clash and CET protection where the compiler has them (Debian 12's dpkg
# does not add those yet). They apply to every program and to the music library, which the
# intro writes to disk and loads at run time. The web build has its own CMake project.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

# Position-independent executables (the link step's -pie; compiling is PIC already).
check_pie_supported()

find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

# Large-file support too (future=+lfs), which dpkg-buildflags gives 32-bit targets only: without
# it an armhf build cannot list a folder whose entries' offsets pass 32 bits (ext4's, as a 64-bit
# kernel gives them to qemu-user), nor look at a file over 2 GiB.
# A cross build asks for the target's flags, not the build machine's: an arm64 compiler rejects
# some of amd64's (-fcf-protection, which Debian 13 adds).
set(buildflags_environment "DEB_BUILD_MAINT_OPTIONS=hardening=+all future=+lfs")
if(VELMORA_DEBIAN_ARCH)
  list(APPEND buildflags_environment DEB_HOST_ARCH=${VELMORA_DEBIAN_ARCH})
endif()

# velmora_buildflags(VARIABLE FLAG): dpkg-buildflags' FLAG as a list. Optimisation, debug info and
# the prefix maps are the build type's and Reproducible.cmake's business, not taken from here.
function(velmora_buildflags variable flag)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${buildflags_environment} ${DPKG_BUILDFLAGS} --get ${flag}
    OUTPUT_VARIABLE value
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(value UNIX_COMMAND "${value}")
  list(FILTER value EXCLUDE REGEX "^-(g.*|O.*|f(file|debug|macro)-prefix-map=.*)$")
  set(${variable} ${value} PARENT_SCOPE)
endfunction()

velmora_buildflags(hardening_compile CXXFLAGS)
velmora_buildflags(hardening_link LDFLAGS)
if(WIN32)
  # RELRO and immediate binding are ELF's; mingw's ld refuses -z. Its PE equivalents (ASLR with
  # a high-entropy base, DEP) are binutils' defaults, checked on the programs by the tests.
  list(FILTER hardening_link EXCLUDE REGEX "^-Wl,-z,")
endif()

foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "HAVE${flag}" have)
  check_cxx_compiler_flag(${flag} ${have})
  if(${have})
    list(APPEND hardening_compile ${flag})
  endif()
endforeach()
list(REMOVE_DUPLICATES hardening_compile)

# _FORTIFY_SOURCE works only in optimised code. The sanitized build goes without it: its
# checked copies of the libc calls would stand between AddressSanitizer and the calls it watches.
velmora_buildflags(hardening_preprocess CPPFLAGS)
set(fortify ${hardening_preprocess})
list(FILTER fortify INCLUDE REGEX "_FORTIFY_SOURCE")
list(FILTER hardening_preprocess EXCLUDE REGEX "_FORTIFY_SOURCE")
if(NOT VELMORA_SANITIZE)
  foreach(flag ${fortify})
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${flag}>")
  endforeach()
endif()

add_compile_options(${hardening_compile} ${hardening_preprocess})
add_link_options(${hardening_link})
