# expect_help(<name> <path>): --help and -h print the same text on stdout
# alone, starting "usage: <name>" and with the line for -h/--help, and exit 0
# (what every program, scripts/ and bench/ share).
function(expect_help name path)
  set(help "")
  foreach(form --help -h)
    execute_process(COMMAND ${path} ${form} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
    if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "^usage: ${name}[ \n]"
       OR NOT out MATCHES "\n  -h, --help  +print this help and exit\n")
      message(FATAL_ERROR "${name} ${form}: exit ${rc}, expected 0 and its usage on stdout alone\n${out}${err}")
    endif()
    if(help AND NOT out STREQUAL help)
      message(FATAL_ERROR "${name}: -h and --help print different texts")
    endif()
    set(help "${out}")
  endforeach()
endfunction()
