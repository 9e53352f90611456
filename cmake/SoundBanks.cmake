# Sound banks written by the build from a readable listing (the sample
# disc's in data/<area>/banks.txt, test discs' beside their tests): one bank
# a line, "<disc path> <what it holds>" (the path "sound/<name>.sgd"); "#"
# starts a comment line. The stand-in's sound system only asks whether a bank
# is on the disc, so each bank is a small text: "SGD", its path and what it
# holds.
cmake_policy(SET CMP0057 NEW)

# hs_read_sound_banks(<listing> <paths var> <texts var>): the listing's disc
# paths and texts as two parallel lists; a malformed line stops the
# configuration.
function(hs_read_sound_banks listing paths_var texts_var)
  file(STRINGS ${listing} lines)
  set(paths)
  set(texts)
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    if(NOT line MATCHES "^(sound/[A-Za-z0-9_]+\\.sgd)[ \t]+([^ \t].*)$")
      message(FATAL_ERROR "${listing}: not a bank line (\"sound/<name>.sgd <what it holds>\"): ${line}")
    endif()
    if(CMAKE_MATCH_1 IN_LIST paths)
      message(FATAL_ERROR "${listing}: ${CMAKE_MATCH_1} is listed twice")
    endif()
    list(APPEND paths ${CMAKE_MATCH_1})
    string(REPLACE ";" "," what "${CMAKE_MATCH_2}")
    list(APPEND texts "${what}")
  endforeach()
  set(${paths_var} ${paths} PARENT_SCOPE)
  set(${texts_var} ${texts} PARENT_SCOPE)
endfunction()

# hs_add_sound_banks(<target> LISTING <banks.txt> DISC <directory>): the
# listing's banks written into the disc directory as part of ALL.
function(hs_add_sound_banks target)
  cmake_parse_arguments(B "" "LISTING;DISC" "" ${ARGN})
  if(NOT B_LISTING OR NOT B_DISC)
    message(FATAL_ERROR "hs_add_sound_banks(${target}): LISTING and DISC are required")
  endif()
  get_filename_component(listing ${B_LISTING} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${listing})
  hs_read_sound_banks(${listing} paths texts)
  set(outs)
  foreach(path ${paths})
    list(APPEND outs ${B_DISC}/${path})
  endforeach()
  add_custom_command(OUTPUT ${outs}
    COMMAND ${CMAKE_COMMAND} -DLISTING=${listing} -DDISC=${B_DISC} -P ${_HS_SOUND_BANKS_SCRIPT}
    DEPENDS ${listing} ${_HS_SOUND_BANKS_SCRIPT}
    COMMENT "sound banks: ${listing}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${outs})
endfunction()
set(_HS_SOUND_BANKS_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# cmake -DLISTING=<banks.txt> -DDISC=<disc directory> -P SoundBanks.cmake
# writes the listing's banks onto the disc.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT LISTING OR NOT DISC)
    message(FATAL_ERROR "SoundBanks.cmake: -DLISTING= and -DDISC= are required")
  endif()
  hs_read_sound_banks(${LISTING} paths texts)
  foreach(path what IN ZIP_LISTS paths texts)
    file(WRITE ${DISC}/${path} "SGD ${path}: ${what}\n")
  endforeach()
endif()
