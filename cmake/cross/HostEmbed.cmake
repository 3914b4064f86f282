# The embed tool runs on the build machine, so it is compiled for it once, at configure time,
# with the machine's own compiler; velmora_embed finds it under its usual target name.
set(host_embed "${CMAKE_BINARY_DIR}/host/embed")
if(NOT EXISTS "${host_embed}" OR "${VELMORA_ROOT}/tools/embed.cpp" IS_NEWER_THAN "${host_embed}")
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/host")
  execute_process(COMMAND c++ -std=c++20 -O1 "${VELMORA_ROOT}/tools/embed.cpp" -o "${host_embed}"
                  RESULT_VARIABLE embed_result)
  if(NOT embed_result EQUAL 0)
    message(FATAL_ERROR "cannot build the host embed tool")
  endif()
endif()
add_executable(embed IMPORTED GLOBAL)
set_target_properties(embed PROPERTIES IMPORTED_LOCATION "${host_embed}")
