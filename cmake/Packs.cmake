# hs_add_pack(<target> MANIFEST <file> OUTPUT <path>)
# Builds the pack <path> (relative paths are taken from the current binary
# directory) from a packtool manifest (relative to the current source
# directory) as part of ALL. packtool writes a depfile listing the manifest and
# every file it reads, so the pack is rebuilt when any of them changes.
function(hs_add_pack target)
  cmake_parse_arguments(P "" "MANIFEST;OUTPUT" "" ${ARGN})
  if(NOT P_MANIFEST OR NOT P_OUTPUT)
    message(FATAL_ERROR "hs_add_pack(${target}): MANIFEST and OUTPUT are required")
  endif()
  get_filename_component(manifest ${P_MANIFEST} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(output ${P_OUTPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  add_custom_command(OUTPUT ${output}
    COMMAND packtool ${manifest} ${output} --depfile ${output}.d
    DEPENDS packtool ${manifest}
    DEPFILE ${output}.d
    COMMENT "Building pack ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
