# The Windows build (make windows): the libraries cross-built into VELMORA_WINDOWS_PREFIX
# (windows/scripts/build-libraries), presented under the names the native build gets from
# pkg-config, so every CMakeLists.txt links the same targets; programs linked into one file that
# imports only Windows' own DLLs; host tools built for this machine; tests run under Wine.
if(NOT EXISTS "${VELMORA_WINDOWS_PREFIX}/built")
  message(FATAL_ERROR "VELMORA_WINDOWS_PREFIX holds no cross-built libraries: '${VELMORA_WINDOWS_PREFIX}'")
endif()

find_package(SDL2 CONFIG REQUIRED)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2-static)
# SDL's timer and its oldest sound output call winmm, its keyboard code version.dll; neither is
# a KnownDLL.
include(${CMAKE_CURRENT_LIST_DIR}/DelayLoad.cmake)
velmora_delay_load(winmm)
velmora_delay_load(version)

find_library(OPENMPT_LIBRARY openmpt REQUIRED)
find_path(OPENMPT_INCLUDE_DIR libopenmpt/libopenmpt.hpp REQUIRED)
add_library(PkgConfig::OPENMPT INTERFACE IMPORTED)
target_link_libraries(PkgConfig::OPENMPT INTERFACE ${OPENMPT_LIBRARY})
target_include_directories(PkgConfig::OPENMPT INTERFACE ${OPENMPT_INCLUDE_DIR})

find_library(ZLIB_LIBRARY z REQUIRED NO_DEFAULT_PATH PATHS "${VELMORA_WINDOWS_PREFIX}/lib")
find_package(PNG REQUIRED)

# libgcc, libstdc++ and winpthread inside each program and library rather than beside it; no
# link time stamp, so that the same sources give the same bytes; no debugging sections, which
# would make up most of each file a user downloads. mingw's C library has no stack
# protector or fortified functions of its own: libssp, after everything that calls it.
add_link_options(-static -s -Wl,--no-insert-timestamp)
foreach(language C CXX)
  string(APPEND CMAKE_${language}_STANDARD_LIBRARIES " -lssp")
endforeach()

# Tests run under Wine, in a Wine prefix of the build's own.
set(VELMORA_WINEPREFIX "${PROJECT_BINARY_DIR}/wine" CACHE PATH "The Wine prefix the tests run in")
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${CMAKE_COMMAND} -E env VELMORA_WINEPREFIX=${VELMORA_WINEPREFIX} ${PROJECT_SOURCE_DIR}/windows/scripts/wine-run)
