# Overlay images.
#
# hs_add_overlay(<name> ID <id> SOURCES <files...> [DESTRUCTORS <n>] [LIBS <libs...>] [DISC <dir>])
#
# Builds the overlay <name> three ways:
#   overlay_<name>          static library of its sources (unit tests link it; links scene_common)
#   overlay_<name>_module   loadable module: overlay_<name>, scene_common and every project
#                           library of LIBS linked whole; undefined symbols bind to hostcore
#   <disc>/overlay/<name>.ovl   the image (ovlpack: header, module, initialiser table,
#                           destructor records); <disc> is DISC or ${HS_DISC_DIR}
# Every image is part of the `overlays` target, which ALL builds.
#
# The image's static-initialiser count is the number of source files linked
# whole into the module (each has exactly one OVERLAY_STATIC_INIT_* line):
# the overlay's, scene_common's and those of the project libraries in LIBS
# (which must be defined before the overlay). DESTRUCTORS is the number of
# OVERLAY_GLOBAL_OBJECTs (default 0). ovlpack and the loader both check these
# counts against the module.

# Where the test overlays put their images.
set(HS_TEST_DISC_DIR ${CMAKE_BINARY_DIR}/testdisc)

if(NOT TARGET overlays)
  add_custom_target(overlays ALL)
endif()

# A module refers to its own code first (-Bsymbolic below) and must unload on
# dlclose: GCC's unique symbols (statics of inline functions) would pin it.
# Global-object records ("hs_gdtor") must lie in the order their file defines
# them, as the objects are constructed: optimised GCC builds would otherwise
# emit a file's globals in reverse and the loader would destroy them in the
# wrong order.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fno-gnu-unique -fno-toplevel-reorder)
endif()

function(_hs_count_sources out)
  set(n 0)
  foreach(src ${ARGN})
    if(src MATCHES "\\.(cpp|cc|cxx|c)$")
      math(EXPR n "${n} + 1")
    endif()
  endforeach()
  set(${out} ${n} PARENT_SCOPE)
endfunction()

# The project libraries of a LIBS list: these are linked whole and counted.
function(_hs_project_libs out)
  set(libs)
  foreach(lib ${ARGN})
    if(TARGET ${lib})
      get_target_property(type ${lib} TYPE)
      get_target_property(dir ${lib} SOURCE_DIR)
      if(type STREQUAL "STATIC_LIBRARY" AND dir MATCHES "^${PROJECT_SOURCE_DIR}/scene")
        list(APPEND libs ${lib})
      endif()
    endif()
  endforeach()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

function(hs_add_overlay name)
  cmake_parse_arguments(O "" "ID;DESTRUCTORS;DISC" "SOURCES;LIBS" ${ARGN})
  if(NOT O_ID OR NOT O_SOURCES)
    message(FATAL_ERROR "hs_add_overlay(${name}): ID and SOURCES are required")
  endif()
  if(NOT O_DESTRUCTORS)
    set(O_DESTRUCTORS 0)
  endif()
  if(NOT O_DISC)
    set(O_DISC ${HS_DISC_DIR})
  endif()
  if(NOT TARGET scene_common)
    message(FATAL_ERROR "hs_add_overlay(${name}): scene_common must be defined first")
  endif()
  if(NOT TARGET ovlpack)
    add_subdirectory(${PROJECT_SOURCE_DIR}/hostcore/tools/ovlpack ${CMAKE_BINARY_DIR}/hostcore/tools/ovlpack)
  endif()

  add_library(overlay_${name} STATIC ${O_SOURCES})
  target_include_directories(overlay_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(overlay_${name} PUBLIC scene_common ${O_LIBS})

  # Count the initialisers of everything linked whole.
  _hs_count_sources(own ${O_SOURCES})
  hs_target_sources(common_srcs scene_common)
  _hs_count_sources(common ${common_srcs})
  math(EXPR inits "${own} + ${common}")
  _hs_project_libs(kits ${O_LIBS})
  set(whole $<TARGET_FILE:overlay_${name}> $<TARGET_FILE:scene_common>)
  foreach(kit ${kits})
    hs_target_sources(kit_srcs ${kit})
    _hs_count_sources(kit_n ${kit_srcs})
    math(EXPR inits "${inits} + ${kit_n}")
    list(APPEND whole $<TARGET_FILE:${kit}>)
  endforeach()

  # The module has no sources of its own; everything comes from the archives.
  # Its one (empty) object is compiled once for every module.
  if(NOT TARGET hs_overlay_module_stub)
    set(stub ${CMAKE_BINARY_DIR}/hs_overlay_module_stub.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// Overlay modules are linked from their archives; this unit is empty.\n")
    endif()
    add_library(hs_overlay_module_stub OBJECT ${stub})
  endif()
  add_library(overlay_${name}_module MODULE $<TARGET_OBJECTS:hs_overlay_module_stub>)
  set_target_properties(overlay_${name}_module PROPERTIES PREFIX "" OUTPUT_NAME overlay_${name})
  # The archives are named again after the whole-archive group only for their
  # usage requirements; nothing more is pulled from them there.
  target_link_libraries(overlay_${name}_module PRIVATE
    -Wl,--whole-archive ${whole} -Wl,--no-whole-archive overlay_${name})
  target_link_options(overlay_${name}_module PRIVATE -Wl,-Bsymbolic)
  # Relative relocations packed as bitmaps: a sanitized module carries one for
  # every global's and check's record (160,000 in a large overlay), a quarter
  # of its bytes as plain entries, copied, summed and walked at every load.
  if(HS_LINK_PACKS_RELOCS)
    target_link_options(overlay_${name}_module PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
  add_dependencies(overlay_${name}_module overlay_${name} scene_common ${kits})

  set(image ${O_DISC}/overlay/${name}.ovl)
  add_custom_command(OUTPUT ${image}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${O_DISC}/overlay
    COMMAND ovlpack --module $<TARGET_FILE:overlay_${name}_module> --id ${O_ID}
            --inits ${inits} --destructors ${O_DESTRUCTORS} --out ${image}
    DEPENDS overlay_${name}_module ovlpack
    COMMENT "Packing overlay image ${name}.ovl (${inits} initialisers, ${O_DESTRUCTORS} destructors)"
    VERBATIM)
  add_custom_target(overlay_${name}_image DEPENDS ${image})
  add_dependencies(overlays overlay_${name}_image)
endfunction()
