# libopenmpt from Debian's source package, compiled with emcc. The release has no build for the
# browser, so the library's own source list is read from its Makefile.am; the same version as
# the native build links, so the page plays the tune as the program does.
set(LIBOPENMPT_SOURCE_DIR "" CACHE PATH "The unpacked libopenmpt source (scripts/fetch-debian-source)")
if(NOT EXISTS "${LIBOPENMPT_SOURCE_DIR}/Makefile.am")
  message(FATAL_ERROR "LIBOPENMPT_SOURCE_DIR holds no libopenmpt source: '${LIBOPENMPT_SOURCE_DIR}'")
endif()

file(STRINGS "${LIBOPENMPT_SOURCE_DIR}/Makefile.am" automake_lines)
set(libopenmpt_sources "")
foreach(line IN LISTS automake_lines)
  if(line MATCHES "^(MPT_FILES_(COMMON|SOUNDBASE|SOUNDLIB|SOUNDDSP)|libopenmpt_la_SOURCES) \\+= ([^ ]+\\.cpp)$")
    list(APPEND libopenmpt_sources "${LIBOPENMPT_SOURCE_DIR}/${CMAKE_MATCH_3}")
  endif()
endforeach()
if(NOT libopenmpt_sources)
  message(FATAL_ERROR "no sources found in ${LIBOPENMPT_SOURCE_DIR}/Makefile.am")
endif()

# Its mixing runs for every block of music, on the page's own thread while the intro runs, so that
# part is built for speed: it then takes a fifth less time. Its arithmetic is integer, so the
# music comes out the same.
set(libopenmpt_mixing_sources soundlib/Fastmix.cpp soundlib/Paula.cpp)
list(TRANSFORM libopenmpt_mixing_sources PREPEND "${LIBOPENMPT_SOURCE_DIR}/")
list(REMOVE_ITEM libopenmpt_sources ${libopenmpt_mixing_sources})

add_library(openmpt STATIC ${libopenmpt_sources} $<TARGET_OBJECTS:openmpt_mixing>)
target_compile_definitions(openmpt PRIVATE LIBOPENMPT_BUILD)
# Its own code, not ours: built as its authors build it, without our warning flags, and the rest
# of it for size.
target_compile_options(openmpt PRIVATE -Os -w)
target_include_directories(openmpt
  PRIVATE "${LIBOPENMPT_SOURCE_DIR}/build/svn_version" "${LIBOPENMPT_SOURCE_DIR}/src" "${LIBOPENMPT_SOURCE_DIR}/common"
  PUBLIC "${LIBOPENMPT_SOURCE_DIR}")

add_library(openmpt_mixing OBJECT ${libopenmpt_mixing_sources})
target_compile_definitions(openmpt_mixing PRIVATE $<TARGET_PROPERTY:openmpt,COMPILE_DEFINITIONS>)
target_include_directories(openmpt_mixing PRIVATE $<TARGET_PROPERTY:openmpt,INCLUDE_DIRECTORIES>)
target_compile_options(openmpt_mixing PRIVATE -O2 -w)
# WebAssembly's vector instructions for the page; the Windows build shares this file.
if(EMSCRIPTEN)
  target_compile_options(openmpt_mixing PRIVATE -msimd128)
endif()
