# Scene code may include only the engine's declarations (host/*.h) and scene
# code: the stand-in's control calls (hostcore/...) are for tests and the
# runner. Run as: cmake -DROOT=<source dir> -P check_scene_includes.cmake
file(GLOB_RECURSE files "${ROOT}/scene/*.h" "${ROOT}/scene/*.cpp")
set(bad "")
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${lines})
    if(line MATCHES "[\"<](hostcore|tests)/")
      string(APPEND bad "  ${f}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "scene code includes headers outside host/ and scene/:\n${bad}")
endif()
