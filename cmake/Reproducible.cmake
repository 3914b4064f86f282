# The same sources give the same binaries wherever they are built: the paths the compiler writes
# into debug info and __FILE__ are relative to the source tree (stripping keeps the build ID,
# which is a hash over the debug info too). Time stamps come from SOURCE_DATE_EPOCH (the Makefile).
cmake_path(RELATIVE_PATH PROJECT_BINARY_DIR BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE binary_dir)
# The more specific map last: GCC tries the maps in reverse order.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=./${binary_dir})
# A cross build's sysroot lives in the user's cache: its headers are named as on the target.
if(CMAKE_SYSROOT)
  add_compile_options(-ffile-prefix-map=${CMAKE_SYSROOT}=)
endif()

# Every binary goes without the .comment section: it names the compiler that built it, nothing a
# user needs, and Debian's own packages drop it too. The link rules are lists of commands.
# A PE file has no such section, and objcopy would write the time into its header.
if(NOT WIN32)
  foreach(rule CMAKE_CXX_LINK_EXECUTABLE CMAKE_CXX_CREATE_SHARED_LIBRARY)
    list(APPEND ${rule} "${CMAKE_OBJCOPY} --remove-section=.comment <TARGET>")
  endforeach()
endif()
