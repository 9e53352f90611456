# hs_add_pack(<target> MANIFEST <file> OUTPUT <path> [FILES <file>...])
# Builds the pack <path> (relative paths are taken from the current binary
# directory) from a packtool manifest (relative to the current source
# directory) as part of ALL. packtool writes a depfile listing the manifest and
# every file it reads, so the pack is rebuilt when any of them changes.
# FILES names inputs that other rules of this build make: the depfile alone
# would see their change only one build later, as ninja does not know they
# are those rules' outputs.
function(hs_add_pack target)
  cmake_parse_arguments(P "" "MANIFEST;OUTPUT" "FILES" ${ARGN})
  if(NOT P_MANIFEST OR NOT P_OUTPUT)
    message(FATAL_ERROR "hs_add_pack(${target}): MANIFEST and OUTPUT are required")
  endif()
  get_filename_component(manifest ${P_MANIFEST} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(output ${P_OUTPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  add_custom_command(OUTPUT ${output}
    COMMAND packtool ${manifest} ${output} --depfile ${output}.d
    DEPENDS packtool ${manifest} ${P_FILES}
    DEPFILE ${output}.d
    COMMENT "Building pack ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
  set_target_properties(${target} PROPERTIES HS_OUTPUT ${output})
endfunction()

# hs_add_disc_pack(<target> MANIFEST <file> DISC <path> [SUB_PACKS <name>...]
#                  [SUB_MANIFESTS <file>...] [DEPENDS <target>...])
# A resource pack of the sample disc: each sub-pack <name> is built first from
# pack/<name>.manifest into sub/<name>.pack (the main manifest names them
# relative to itself), and each SUB_MANIFESTS <dir>/<name>.manifest (a
# manifest the configuration wrote) into sub/<name>.pack; then the main pack
# from MANIFEST (copied beside them);
# only the pack goes onto the disc as <disc>/<path>. DEPENDS names further
# targets that make files the main manifest lists. <target> builds it all.
# One packtool run makes the sub-packs and the pack: a tool start costs more
# than a pack in the sanitized build.
function(hs_add_disc_pack target)
  cmake_parse_arguments(P "" "MANIFEST;DISC" "SUB_PACKS;SUB_MANIFESTS;DEPENDS" ${ARGN})
  if(NOT P_MANIFEST OR NOT P_DISC)
    message(FATAL_ERROR "hs_add_disc_pack(${target}): MANIFEST and DISC are required")
  endif()
  set(jobs)
  set(subs)
  set(manifests)
  set(sub_manifests)
  foreach(p ${P_SUB_PACKS})
    list(APPEND sub_manifests pack/${p}.manifest)
  endforeach()
  foreach(m ${sub_manifests} ${P_SUB_MANIFESTS})
    get_filename_component(m ${m} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(p ${m} NAME_WLE)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/sub/${p}.pack)
    list(APPEND jobs ${m} ${out})
    list(APPEND subs ${out})
    list(APPEND manifests ${m})
  endforeach()
  # The pack is remade when a file it packs is remade, not only after it.
  set(files)
  foreach(t ${P_DEPENDS})
    if(TARGET ${t})
      get_target_property(made ${t} HS_OUTPUT)
      if(made)
        list(APPEND files ${made})
      endif()
    endif()
  endforeach()
  get_filename_component(name ${P_MANIFEST} NAME)
  get_filename_component(pack ${P_DISC} NAME)
  configure_file(${P_MANIFEST} ${CMAKE_CURRENT_BINARY_DIR}/${name} COPYONLY)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${pack})
  list(APPEND jobs ${CMAKE_CURRENT_BINARY_DIR}/${name} ${output})
  # The depfile stays in the build tree. Its name is not the one-pack step's
  # (<pack>.d): a build tree made when the sub-packs had steps of their own
  # would read that list, which names them as inputs of the step that now
  # makes them, and stop on a cycle.
  add_custom_command(OUTPUT ${output} ${subs} ${HS_DISC_DIR}/${P_DISC}
    COMMAND packtool ${jobs} --depfile ${output}.all.d
    COMMAND ${CMAKE_COMMAND} -E copy ${output} ${HS_DISC_DIR}/${P_DISC}
    DEPENDS packtool ${manifests} ${CMAKE_CURRENT_BINARY_DIR}/${name} ${files}
    DEPFILE ${output}.all.d
    COMMENT "Building pack ${output} and disc: ${P_DISC}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${HS_DISC_DIR}/${P_DISC})
  if(P_DEPENDS)
    add_dependencies(${target} ${P_DEPENDS})
  endif()
endfunction()

# hs_add_sequence(<target> SOURCES <files...> OUTPUT <path>)
# Compiles sequence sources (relative to the current source directory) with
# seqc into the pack <path> (relative to the current binary directory) of
# their compiled entries: the SEQUENCE data a scene hands to hostcore's
# sequence engine. A script error fails the build, naming file and line.
function(hs_add_sequence target)
  hs_compile_sources(hs_add_sequence ${target} seqc "Compiling sequences" ${ARGN})
endfunction()

# hs_add_prepared_game(<target> SOURCE <file> DISC <path>)
# A prepared game of the sample disc: savegame turns the readable SOURCE
# (relative to the current source directory) into a save image at
# <disc>/<path>, which the runner's --load starts from. The games of one
# directory are made by one savegame run when its list ends (a tool start
# costs more than a game in the sanitized build); <target> builds its own.
function(hs_add_prepared_game target)
  cmake_parse_arguments(G "" "SOURCE;DISC" "" ${ARGN})
  if(NOT G_SOURCE OR NOT G_DISC)
    message(FATAL_ERROR "hs_add_prepared_game(${target}): SOURCE and DISC are required")
  endif()
  get_filename_component(source ${G_SOURCE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_property(games DIRECTORY PROPERTY HS_PREPARED_GAMES)
  if(NOT games)
    cmake_language(DEFER CALL _hs_prepared_games_command)
  endif()
  set_property(DIRECTORY APPEND PROPERTY HS_PREPARED_GAMES ${source} ${HS_DISC_DIR}/${G_DISC})
  add_custom_target(${target} ALL DEPENDS ${HS_DISC_DIR}/${G_DISC})
endfunction()

function(_hs_prepared_games_command)
  get_property(games DIRECTORY PROPERTY HS_PREPARED_GAMES)
  set(sources)
  set(outputs)
  set(dirs)
  list(LENGTH games n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET games ${i} source)
    list(GET games ${j} output)
    list(APPEND sources ${source})
    list(APPEND outputs ${output})
    get_filename_component(dir ${output} DIRECTORY)
    list(APPEND dirs ${dir})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  list(LENGTH outputs count)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dirs}
    COMMAND savegame ${games}
    DEPENDS savegame ${sources}
    COMMENT "disc: ${count} prepared games"
    VERBATIM)
endfunction()

# hs_add_messages(<target> SOURCES <files...> OUTPUT <path>)
# Builds a message file with msgc from message sources (relative to the
# current source directory) into <path> (relative to the current binary
# directory; give ${HS_DISC_DIR}/... for a file of the sample disc).
function(hs_add_messages target)
  hs_compile_sources(hs_add_messages ${target} msgc "Building messages" ${ARGN})
endfunction()

# hs_compile_sources(<caller> <target> <tool> <comment> SOURCES <files...> OUTPUT <path>)
# What hs_add_sequence and hs_add_messages share: <tool> compiles the sources
# (relative to the current source directory) into <path> (relative to the
# current binary directory) as part of ALL; the target's HS_OUTPUT names it.
function(hs_compile_sources caller target tool comment)
  cmake_parse_arguments(C "" "OUTPUT" "SOURCES" ${ARGN})
  if(NOT C_SOURCES OR NOT C_OUTPUT)
    message(FATAL_ERROR "${caller}(${target}): SOURCES and OUTPUT are required")
  endif()
  set(sources)
  foreach(s ${C_SOURCES})
    get_filename_component(a ${s} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${a})
  endforeach()
  get_filename_component(output ${C_OUTPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  add_custom_command(OUTPUT ${output}
    COMMAND ${tool} ${sources} -o ${output}
    DEPENDS ${tool} ${sources}
    COMMENT "${comment} ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
  set_target_properties(${target} PROPERTIES HS_OUTPUT ${output})
endfunction()
