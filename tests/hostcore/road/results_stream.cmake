# Where the runner's result lines go: with --verbose beside the scenes' own
# console lines on stderr; with --verbose --quiet-scenes on stdout in order
# with the scene lines, so that the output kept in a file holds them. The
# run: a blackjack hand lost from the prepared evening (seed 201), whose
# scene line, outcome line and summary follow each other.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DPAD=<blackjack round pad> -P results_stream.cmake
set(args --disc ${DISC} --scene 110 --frames 1500 --seed 201 --load ${DISC}/prepared/evening_in_town.sav --pad ${PAD})
set(lost "casino: chips 5,000 -> 4,900 \\(-100\\)")
execute_process(COMMAND ${HOSTCORE} ${args} --verbose --quiet-scenes
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^scene 110 \\(casino\\) args 0 0 0\n${lost}\nend: [0-9]+ frames" OR NOT err STREQUAL "")
  message(FATAL_ERROR "--quiet-scenes: exit ${rc}; expected the result line on stdout between the scene line and the "
                      "summary, nothing on stderr\nstdout:\n${out}\nstderr:\n${err}")
endif()
execute_process(COMMAND ${HOSTCORE} ${args} --verbose RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR out MATCHES "casino:" OR NOT err MATCHES "(^|\n)${lost}\n")
  message(FATAL_ERROR "--verbose: exit ${rc}; expected the result line on stderr with the console\nstdout:\n${out}\nstderr:\n${err}")
endif()
# Without --verbose no result line at all.
execute_process(COMMAND ${HOSTCORE} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR "${out}${err}" MATCHES "casino:")
  message(FATAL_ERROR "no --verbose: exit ${rc}; expected no result line\n${out}${err}")
endif()
