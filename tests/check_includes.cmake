# One side of the tree keeps out of another's headers: no source under DIRS
# (relative to ROOT) includes a header under one of the FORBID directories;
# the failure names WHAT and every such include.
# Run as: cmake -DROOT=<source dir> -DDIRS=reelsim,console -DFORBID=host,hostcore
#         "-DWHAT=the simulator includes the game's engine" -P check_includes.cmake
# (commas: a semicolon does not survive the test command line)
foreach(v DIRS FORBID)
  # A list handed through add_test keeps its escaping backslash.
  string(REPLACE "," ";" ${v} "${${v}}")
  string(REPLACE "\\" "" ${v} "${${v}}")
endforeach()
set(files "")
foreach(d ${DIRS})
  file(GLOB_RECURSE found "${ROOT}/${d}/*.h" "${ROOT}/${d}/*.hpp" "${ROOT}/${d}/*.cpp" "${ROOT}/${d}/*.c")
  list(APPEND files ${found})
endforeach()
if(NOT files)
  message(FATAL_ERROR "check_includes: no sources under ${DIRS}")
endif()
string(REPLACE ";" "|" forbidden "${FORBID}")
set(bad "")
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${lines})
    if(line MATCHES "[\"<](${forbidden})/")
      string(APPEND bad "  ${f}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "${WHAT}:\n${bad}")
endif()
