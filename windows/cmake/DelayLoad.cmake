# velmora_delay_load(DLL): links every program and library of the build to DLL (a name such as
# winmm) so that it is loaded at its first call rather than at the start. The loader looks for a
# DLL imported the usual way in the program's own folder first, unless it is one of Windows'
# KnownDLLs, and that happens before the program's first line could say otherwise; loaded late,
# it comes from System32 alone, as the program's SetDefaultDllDirectories asks. The delay-load
# import library is made from mingw's own import library, with every name it has.
find_program(VELMORA_DLLTOOL x86_64-w64-mingw32-dlltool REQUIRED)
find_program(VELMORA_NM x86_64-w64-mingw32-nm REQUIRED)

function(velmora_delay_load dll)
  find_library(import_library_${dll} NAMES lib${dll}.a REQUIRED NO_DEFAULT_PATH PATHS /usr/x86_64-w64-mingw32/lib)
  set(folder ${PROJECT_BINARY_DIR}/delay-load)
  set(delayed ${folder}/lib${dll}_delayed.a)
  execute_process(COMMAND ${VELMORA_NM} --defined-only ${import_library_${dll}}
                  OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL " I __imp_[A-Za-z0-9_@?$]+" names "${symbols}")
  list(TRANSFORM names REPLACE " I __imp_" "")
  list(REMOVE_DUPLICATES names)
  list(JOIN names "\n" exports)
  file(WRITE ${folder}/${dll}.def "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
  execute_process(COMMAND ${VELMORA_DLLTOOL} --input-def ${folder}/${dll}.def --dllname ${dll}.dll
                          --output-delaylib ${delayed} COMMAND_ERROR_IS_FATAL ANY)
  # SDL names the DLL among the libraries of its static build; the delay-load library takes its place.
  get_target_property(sdl_libraries SDL2::SDL2-static INTERFACE_LINK_LIBRARIES)
  list(TRANSFORM sdl_libraries REPLACE "^\\$<LINK_ONLY:${dll}>$" "$<LINK_ONLY:${delayed}>")
  set_target_properties(SDL2::SDL2-static PROPERTIES INTERFACE_LINK_LIBRARIES "${sdl_libraries}")
endfunction()
