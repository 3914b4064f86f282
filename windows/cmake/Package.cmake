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
# Info-ZIP's zip without the extra fields (-X), whose Unix times would carry the staging's access
# and change times; each entry keeps only its modification time, set to MTIME, which a zip holds
# as local time: the packing runs in UTC whatever the machine's zone.
find_program(ZIP_PROGRAM zip REQUIRED)
foreach(entry IN LISTS entries)
  execute_process(COMMAND touch -d @${MTIME} "${STAGE}/${entry}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP_PROGRAM} -q -X -D "${ZIP}" ${entries}
                WORKING_DIRECTORY "${STAGE}" COMMAND_ERROR_IS_FATAL ANY)
