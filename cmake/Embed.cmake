# velmora_embed(TARGET FILE SYMBOL): compiles FILE into TARGET as the byte block SYMBOL.
function(velmora_embed target file symbol)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/embedded"
    COMMAND embed "${file}" "${out}" "${symbol}"
    DEPENDS embed "${file}"
    COMMENT "Embedding ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()

get_filename_component(VELMORA_ASSETS_DIR "${CMAKE_CURRENT_LIST_DIR}/../assets" ABSOLUTE)

# velmora_embed_assets(TARGET): the tune and every picture of the intro, under the names it uses.
function(velmora_embed_assets target)
  velmora_embed(${target} ${VELMORA_ASSETS_DIR}/music/velmora.mod ModuleImage)
  velmora_embed(${target} ${VELMORA_ASSETS_DIR}/pictures/logo.dib LogoPicture)
  velmora_embed(${target} ${VELMORA_ASSETS_DIR}/pictures/star.dib StarPicture)
  velmora_embed(${target} ${VELMORA_ASSETS_DIR}/pictures/ossrin.dib SignaturePicture)
  velmora_embed(${target} ${VELMORA_ASSETS_DIR}/pictures/glyphs.dib GlyphSheetPicture)
endfunction()
