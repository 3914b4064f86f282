# velmora-<version>-win64.zip, what a Windows user downloads: both programs, the README and the
# licence (windows/cmake/Package.cmake packs them). Its entries carry the last commit's time
# (SOURCE_DATE_EPOCH, which the Makefile sets), so that the same sources give the same bytes.
set(VELMORA_ZIP ${PROJECT_BINARY_DIR}/velmora-${PROJECT_VERSION}-win64.zip)
set(zip_time "$ENV{SOURCE_DATE_EPOCH}")
if(zip_time STREQUAL "")
  set(zip_time 315532800)  # 1980-01-01, the earliest time a zip entry can hold
endif()
add_custom_command(OUTPUT ${VELMORA_ZIP}
  COMMAND ${CMAKE_COMMAND} -DZIP=${VELMORA_ZIP} "-DPROGRAMS=$<TARGET_FILE:velmora>;$<TARGET_FILE:velmora-capture>"
          -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DSTAGE=${PROJECT_BINARY_DIR}/zip -DMTIME=${zip_time}
          -P ${CMAKE_CURRENT_LIST_DIR}/Package.cmake
  DEPENDS velmora velmora-capture ${CMAKE_CURRENT_LIST_DIR}/Package.cmake ${PROJECT_SOURCE_DIR}/README.md
          ${PROJECT_SOURCE_DIR}/LICENSE
  VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${VELMORA_ZIP})
