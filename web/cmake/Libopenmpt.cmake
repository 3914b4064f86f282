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

add_library(openmpt STATIC ${libopenmpt_sources})
target_compile_definitions(openmpt PRIVATE LIBOPENMPT_BUILD)
# Its own code, not ours: built as its authors build it, without our warning flags, and for size.
target_compile_options(openmpt PRIVATE -Os -w)
target_include_directories(openmpt
  PRIVATE "${LIBOPENMPT_SOURCE_DIR}/build/svn_version" "${LIBOPENMPT_SOURCE_DIR}/src" "${LIBOPENMPT_SOURCE_DIR}/common"
  PUBLIC "${LIBOPENMPT_SOURCE_DIR}")
