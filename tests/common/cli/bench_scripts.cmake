# Every bench script (bench/, bench/casino/...; not the support files) and
# every script of tools/: --help and -h print its usage and header to stdout
# and exit 0, an unknown option or an operand too many is refused with one
# line and a pointer to --help and exit 2, all before any build or
# measurement starts.
# Run with -DROOT=<source tree>.
file(GLOB candidates LIST_DIRECTORIES false ${ROOT}/bench/* ${ROOT}/bench/*/* ${ROOT}/tools/*)
set(scripts)
foreach(path IN LISTS candidates)
  file(RELATIVE_PATH name ${ROOT} ${path})
  if(name MATCHES "^bench/support/")
    continue()
  endif()
  file(STRINGS ${path} first LIMIT_COUNT 1)
  if(first STREQUAL "#!/usr/bin/env bash")
    list(APPEND scripts ${name})
  endif()
endforeach()
list(LENGTH scripts count)
if(count LESS 20)
  message(FATAL_ERROR "found only ${count} bench scripts: ${scripts}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/expect_help.cmake)
foreach(name IN LISTS scripts)
  expect_help(${name} ${ROOT}/${name})
  # Refused before anything runs: a bench would build and measure for minutes.
  # The tools take up to three operands.
  set(too_many "one two three@unexpected argument '(one|two|three)'")
  if(name MATCHES "^tools/")
    set(too_many "1 2 3 4@at most three arguments, '4' is one too many")
  endif()
  foreach(case "--no-such-option@unknown option --no-such-option" "-x@unknown option -x" "${too_many}")
    string(REPLACE "@" ";" parts "${case}")
    list(GET parts 0 args)
    list(GET parts 1 said)
    separate_arguments(args UNIX_COMMAND "${args}")
    execute_process(COMMAND ${ROOT}/${name} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                    TIMEOUT 20)
    if(NOT rc EQUAL 2 OR NOT out STREQUAL ""
       OR NOT err MATCHES "^${name}: ${said}\nTry '${name} --help' for the options.\n$")
      message(FATAL_ERROR "${name} ${args}: exit ${rc}, expected 2 and two lines\n${out}${err}")
    endif()
  endforeach()
endforeach()
message(STATUS "${count} bench and tool scripts: help and refusals")
