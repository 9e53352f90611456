# The slot simulator and its console stand-in keep apart from the game's
# engine: nothing under DIRS (relative to ROOT) includes host/ or hostcore/;
# what both programs share lives in common/.
# Run as: cmake -DROOT=<source dir> -DDIRS=reelsim,console -P check_program_includes.cmake
# (commas: a semicolon does not survive the test command line)
string(REPLACE "," ";" DIRS "${DIRS}")
set(files "")
# A list handed through add_test keeps its escaping backslash.
string(REPLACE "\\" "" DIRS "${DIRS}")
foreach(d ${DIRS})
  file(GLOB_RECURSE found "${ROOT}/${d}/*.h" "${ROOT}/${d}/*.hpp" "${ROOT}/${d}/*.cpp" "${ROOT}/${d}/*.c")
  list(APPEND files ${found})
endforeach()
if(NOT files)
  message(FATAL_ERROR "check_program_includes: no sources under ${DIRS}")
endif()
set(bad "")
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${lines})
    if(line MATCHES "[\"<](host|hostcore)/")
      string(APPEND bad "  ${f}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "the simulator includes the game's engine:\n${bad}")
endif()
