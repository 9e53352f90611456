# Every program: --help and -h print the same help to stdout, starting with
# its usage, and exit 0 without running; an unknown option prints one error
# line and a pointer to --help on stderr and exits 2, a misspelt one names
# the option meant. A help that cannot be written (a full disk) exits 1 and
# says so (with the reason when the last write saw it). Run with -DPROGRAMS=name=path,name=path,...
string(REPLACE "," ";" programs "${PROGRAMS}")
foreach(entry IN LISTS programs)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 path)
  set(help "")
  foreach(form --help -h)
    execute_process(COMMAND ${path} ${form} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
    if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "^usage: ${name}[ \n]")
      message(FATAL_ERROR "${name} ${form}: exit ${rc}, expected 0 and the usage on stdout alone\n${out}${err}")
    endif()
    if(help AND NOT out STREQUAL help)
      message(FATAL_ERROR "${name}: -h and --help print different texts")
    endif()
    set(help "${out}")
  endforeach()
  if(NOT help MATCHES "\n  -h, --help  +print this help and exit\n")
    message(FATAL_ERROR "${name} --help: no line for --help\n${help}")
  endif()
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
endforeach()
