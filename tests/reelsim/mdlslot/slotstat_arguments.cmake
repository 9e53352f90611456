# slotstat's arguments: each bad one is refused with exit 2 and a line
# pointing to --help; good ones play, in any of the three forms of a number
# (decimal, 0x-hexadecimal, a decimal exponent). Run with -DSLOTSTAT=<path to slotstat>.
set(bad_cases
  "99999999999999999999"        # a game count past its range
  "9223372036854775807"         # past the machine's 32-bit frame count
  "1000000001"
  "0"
  "-5"
  "10\;4294967297"              # a setting that would wrap to 1
  "10\;7"
  "10\;1\;4294967296"           # a seed past 32 bits
  "10\;1\;1\;99"                # no such aim mode
  "10\;1\;1\;1\;extra"          # one argument too many
  "10x"
  "1e10"                        # an exponent past the range
  "1.5e3"                       # not a whole number
  "1e"
  "0x"
)
foreach(args IN LISTS bad_cases)
  execute_process(COMMAND ${SLOTSTAT} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 20)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "^slotstat: .*\nTry 'slotstat --help' for the options\\.\n$")
    message(FATAL_ERROR "slotstat ${args}: exit ${rc}, expected 2 with the error and a pointer to --help\n${out}${err}")
  endif()
endforeach()
execute_process(COMMAND ${SLOTSTAT} 200 6 0x10 0 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
if(NOT rc EQUAL 0 OR NOT out MATCHES "games 200, setting 6, seed 16, aim mode 0")
  message(FATAL_ERROR "slotstat 200 6 0x10 0: exit ${rc}\n${out}${err}")
endif()
foreach(games 1e3 0x3E8)
  execute_process(COMMAND ${SLOTSTAT} ${games} 6 16 0 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "^games 1000, setting 6, seed 16, aim mode 0\n")
    message(FATAL_ERROR "slotstat ${games} 6 16 0: exit ${rc}\n${out}${err}")
  endif()
endforeach()
