# ccache, where it is installed, in its own folder outside the clone (make reproducible turns it
# off with CCACHE_DISABLE). Paths below the clone are hashed relative to it, and the path prefix
# maps are left out of the hash, so a second clone at another path reuses the first one's objects.
find_program(VELMORA_CCACHE ccache)
if(VELMORA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  get_filename_component(velmora_clone "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
  foreach(language C CXX)
    set(CMAKE_${language}_COMPILER_LAUNCHER env CCACHE_BASEDIR=${velmora_clone} ${VELMORA_CCACHE})
  endforeach()
endif()
