# Every program: --help and -h print the same help to stdout, starting with
# its usage, and exit 0 without running; an unknown option prints one error
# line and a pointer to --help on stderr and exits 2, a misspelt one names
# the option meant, and so does an abbreviated one (options are taken in
# full only). hostcore and reelsim refuse an empty value or an option where a
# value should be; hostcore lists no test scene and refuses one the disc
# (DISC, the sample disc) lacks; scripts/demo (DEMO) and the scripts beside
# it print their own help and refuse an unknown option before any work. A
# help that cannot be written (a full disk) exits 1 and says so (with the
# reason when the last write saw it).
# Run with -DPROGRAMS=name=path,name=path,... [-DDISC=<dir>] -DDEMO=<script>.

# expect_refused(<name> <path> <error line> <argument>...): exit 2, nothing on
# stdout, the error line and the pointer to --help on stderr. An argument
# EMPTY stands for an empty one (a list expansion would drop it).
function(expect_refused name path said)
  set(args)
  foreach(arg IN LISTS ARGN)
    if(arg STREQUAL "EMPTY")
      list(APPEND args "''")
    else()
      list(APPEND args "'${arg}'")
    endif()
  endforeach()
  string(REPLACE ";" " " args "${args}")
  execute_process(COMMAND sh -c "exec '${path}' ${args}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 20)
  if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT err STREQUAL "${name}: ${said}\nTry '${name} --help' for the options.\n")
    message(FATAL_ERROR "${name} ${args}: exit ${rc}, expected 2 and \"${said}\"\n${out}${err}")
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/expect_help.cmake)
string(REPLACE "," ";" programs "${PROGRAMS}")
foreach(entry IN LISTS programs)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 path)
  expect_help(${name} ${path})
  execute_process(COMMAND ${path} --help RESULT_VARIABLE rc OUTPUT_FILE /dev/full ERROR_VARIABLE err TIMEOUT 20)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "^${name}: cannot write the standard output(: No space left on device)?\n$")
    message(FATAL_ERROR "${name} --help > /dev/full: exit ${rc}, expected 1 and the reason\n${err}")
  endif()
  execute_process(COMMAND ${path} --no-such-option RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 20)
  if(NOT rc EQUAL 2 OR NOT out STREQUAL ""
     OR NOT err STREQUAL "${name}: unknown option --no-such-option\nTry '${name} --help' for the options.\n")
    message(FATAL_ERROR "${name} --no-such-option: exit ${rc}, expected 2 and two lines\n${out}${err}")
  endif()
  execute_process(COMMAND ${path} --hlep RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "^${name}: unknown option --hlep \\(did you mean --help\\?\\)\n")
    message(FATAL_ERROR "${name} --hlep: exit ${rc}, expected 2 and the nearest option\n${out}${err}")
  endif()
  # An abbreviation, even a unique one, is refused naming the option.
  expect_refused(${name} ${path} "unknown option --hel (did you mean --help?)" --hel)
  set(${name}_path ${path})
endforeach()

# Values: none empty, and the next option is no value.
foreach(name hostcore reelsim)
  if(NOT ${name}_path)
    continue()
  endif()
  expect_refused(${name} ${${name}_path} "--pad needs a value, not an empty one" --pad EMPTY)
  expect_refused(${name} ${${name}_path} "--pad needs a value, not an empty one" --pad=)
  expect_refused(${name} ${${name}_path} "--pad needs a value" --pad --frames 30)
  expect_refused(${name} ${${name}_path} "unknown option --frame (did you mean --frames?)" --frame 30)
endforeach()
if(hostcore_path)
  expect_refused(hostcore ${hostcore_path} "unknown option --verb (did you mean --verbose?)" --verb)
  # The scene list offers no test scene; one asked for on the sample disc is
  # refused as such rather than failing to load.
  execute_process(COMMAND ${hostcore_path} --list-scenes RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "\n2 +battle " OR out MATCHES "\n900[0-9] " OR out MATCHES "test")
    message(FATAL_ERROR "hostcore --list-scenes: exit ${rc}, expected every scene but the tests' own\n${out}${err}")
  endif()
  if(DISC)
    expect_refused(hostcore ${hostcore_path} "--scene 9000: a test scene, on the tests' own discs only (not on this one)"
                   --disc ${DISC} --scene 9000)
  endif()
endif()

# scripts/demo's own help, printed before any setup or build (a build that
# is not there would be tried otherwise), naming its modes.
execute_process(COMMAND ${CMAKE_COMMAND} -E env HS_DEMO_BUILD=/nonexistent ${DEMO} --help
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "^usage: scripts/demo\n"
   OR NOT out MATCHES "\n  whole-game " OR NOT out MATCHES "\n  -h, --help  +print this help and exit\n")
  message(FATAL_ERROR "scripts/demo --help: exit ${rc}, expected its own help naming whole-game\n${out}${err}")
endif()
# The demo refuses an option the runner lacks before it builds anything: its
# list of the runner's options is hostcore's, and its help names each.
foreach(typo "--scen 2@unknown option --scen \\(did you mean --scene\\?\\)" "--scene 2 -x@unknown option -x"
             "--scene 2 --frames@--frames needs a value")
  string(REPLACE "@" ";" parts "${typo}")
  list(GET parts 0 args)
  list(GET parts 1 said)
  separate_arguments(args UNIX_COMMAND "${args}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env HS_DEMO_BUILD=/nonexistent ${DEMO} ${args}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "^scripts/demo: ${said}\nTry 'scripts/demo --help' for the options.\n$")
    message(FATAL_ERROR "scripts/demo ${args}: exit ${rc}, expected 2 and its own refusal before any build\n${out}${err}")
  endif()
endforeach()
if(hostcore_path)
  execute_process(COMMAND ${hostcore_path} --help OUTPUT_VARIABLE runner_help)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env HS_DEMO_BUILD=/nonexistent ${DEMO} --help OUTPUT_VARIABLE demo_help)
  file(READ ${DEMO} demo_script)
  string(REGEX MATCHALL "\n +(-h, )?--[a-z-]+" runner_options "${runner_help}")
  foreach(option IN LISTS runner_options)
    string(REGEX REPLACE ".*--" "" option "${option}")
    if(NOT demo_script MATCHES "\\[${option}\\]=" OR (NOT option STREQUAL "help" AND NOT demo_help MATCHES " --${option}[ \n]"))
      message(FATAL_ERROR "scripts/demo does not know the runner's option --${option} (its list and its help)")
    endif()
  endforeach()
  string(REGEX MATCHALL "\\[[a-z-]+\\]=[01]" demo_options "${demo_script}")
  list(LENGTH runner_options n_runner)
  list(LENGTH demo_options n_demo)
  if(NOT n_runner EQUAL n_demo)
    message(FATAL_ERROR "scripts/demo lists ${n_demo} runner options, hostcore --help ${n_runner}")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env HS_DEMO_BUILD=/nonexistent ${DEMO} whole-game --frames 5
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
if(NOT rc EQUAL 2 OR NOT err MATCHES "^scripts/demo: whole-game takes no other argument")
  message(FATAL_ERROR "scripts/demo whole-game --frames 5: exit ${rc}, expected 2\n${out}${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env HS_DEMO_BUILD=/nonexistent ${DEMO} --scene 2
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
if(NOT rc EQUAL 2 OR NOT err MATCHES "^scripts/demo: no runner and disc in /nonexistent \\(HS_DEMO_BUILD[^\n]*\\)\n$")
  message(FATAL_ERROR "scripts/demo on a build that is not there: exit ${rc}, expected 2 and one line\n${out}${err}")
endif()

# The other scripts: each one's help, and an unknown option refused before
# any package, build or test run starts (each of them runs for minutes).
get_filename_component(scripts ${DEMO} DIRECTORY)
foreach(script setup test fuzz check32)
  set(path ${scripts}/${script})
  expect_help(scripts/${script} ${path})
  execute_process(COMMAND ${path} --no-such-option RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 20)
  if(NOT rc EQUAL 2 OR NOT out STREQUAL ""
     OR NOT err MATCHES "^${script}: [^\n]*--no-such-option[^\n]*\nTry 'scripts/${script} --help' for the options.\n$")
    message(FATAL_ERROR "scripts/${script} --no-such-option: exit ${rc}, expected 2 and two lines\n${out}${err}")
  endif()
endforeach()
# fuzz's one argument is a number of runs or of seconds.
foreach(arg 0 60x)
  execute_process(COMMAND ${scripts}/fuzz ${arg} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "^fuzz: '${arg}' is not a number of runs or of seconds")
    message(FATAL_ERROR "scripts/fuzz ${arg}: exit ${rc}, expected 2\n${out}${err}")
  endif()
endforeach()
