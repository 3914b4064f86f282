# The zip a Windows user downloads: the two programs, with the README and the licence as
# Windows text (CRLF, .txt so that a double click opens them). Run with cmake -P:
#   -DZIP=<out.zip> -DPROGRAMS=<exe;exe> -DSOURCE_DIR=<repository> -DSTAGE=<folder> -DMTIME=<epoch>
# Every entry's time is the last commit's and its mode fixed, so the same sources give the same bytes.
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")
set(entries)
foreach(program IN LISTS PROGRAMS)
  file(COPY "${program}" DESTINATION "${STAGE}" NO_SOURCE_PERMISSIONS
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  get_filename_component(name "${program}" NAME)
  list(APPEND entries "${name}")
endforeach()
foreach(text README.md LICENSE)
  file(READ "${SOURCE_DIR}/${text}" content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  get_filename_component(stem "${text}" NAME_WE)
  file(WRITE "${STAGE}/${stem}.txt" "${content}")
  file(CHMOD "${STAGE}/${stem}.txt" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND entries "${stem}.txt")
endforeach()
file(REMOVE "${ZIP}")
# tar's --mtime takes a date: string(TIMESTAMP) gives SOURCE_DATE_EPOCH's. A zip keeps local
# time, so the packing runs in UTC whatever the machine's zone.
set(ENV{SOURCE_DATE_EPOCH} ${MTIME})
string(TIMESTAMP date "%Y-%m-%d %H:%M:%S" UTC)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${CMAKE_COMMAND} -E tar cf "${ZIP}" --format=zip "--mtime=${date} UTC"
                        -- ${entries}
                WORKING_DIRECTORY "${STAGE}" COMMAND_ERROR_IS_FATAL ANY)
