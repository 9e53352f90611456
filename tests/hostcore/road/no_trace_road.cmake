# A run without recording ends as the same run with it: the runner's lines,
# its console (--verbose, the battle's result line included) and the records
# written back are the same byte for byte; the recorded run's trace holds the
# host's calls (it is removed once checked). So does a run that writes the
# events alone (--trace-events), whose file is the full trace's lines of
# those events, byte for byte, and no host call. With CALLS (host calls,
# comma-separated) a run that writes the events and those calls' lines
# (--trace-calls) writes the full trace's lines of both, byte for byte: the
# calls' object ids included.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DNAME=<name> -DEXPECT=<regex> -DARGS=<runner args>
#         [-DCALLS=<name>,<name>...] -P no_trace_road.cmake
#
# EXPECT must match the recorded run's lines and console: the road's outcome.
include(${CMAKE_CURRENT_LIST_DIR}/../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT NAME EXPECT ARGS)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "no_trace_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
set(base ${OUT}/${NAME})
file(REMOVE ${base}.jsonl ${base}_traced.json ${base}_untraced.json ${base}_events.jsonl ${base}_events.json)

road_run(${HOSTCORE} --disc ${DISC} ${ARGS} --verbose --trace ${base}.jsonl --records-out ${base}_traced.json)
set(traced_out "${out}")
set(traced_console "${console}")
road_run(${HOSTCORE} --disc ${DISC} ${ARGS} --verbose --trace-events ${base}_events.jsonl
         --records-out ${base}_events.json)
set(events_out "${out}")
set(events_console "${console}")
road_run(${HOSTCORE} --disc ${DISC} ${ARGS} --verbose --no-trace --records-out ${base}_untraced.json)

if(NOT "${traced_out}\n${traced_console}" MATCHES "${EXPECT}")
  message(FATAL_ERROR "the road did not lead to ${EXPECT}:\n${traced_out}\n${traced_console}")
endif()
if(NOT out STREQUAL traced_out)
  message(FATAL_ERROR "the runner's lines differ without recording:\nwith:\n${traced_out}\nwithout:\n${out}")
endif()
if(NOT console STREQUAL traced_console)
  message(FATAL_ERROR "the console differs without recording:\nwith:\n${traced_console}\nwithout:\n${console}")
endif()
file(SHA256 ${base}_traced.json with)
file(SHA256 ${base}_untraced.json without)
if(NOT with STREQUAL without)
  message(FATAL_ERROR "the records written back differ without recording (${base}_*.json)")
endif()
if(NOT events_out STREQUAL traced_out OR NOT events_console STREQUAL traced_console)
  message(FATAL_ERROR "the run differs with the events alone:\n${events_out}\n${events_console}")
endif()
file(SHA256 ${base}_events.json events_only)
if(NOT with STREQUAL events_only)
  message(FATAL_ERROR "the records written back differ with the events alone (${base}_*.json)")
endif()
# The full trace's lines of the events the events-only file names are that
# file, byte for byte (a quoted name stands only in a line's op field: a
# quote inside a text is escaped).
execute_process(COMMAND grep -o "\"op\":\"[^\"]*\"" ${base}_events.jsonl OUTPUT_VARIABLE names)
string(REGEX REPLACE "\n$" "" names "${names}")
string(REPLACE "\n" ";" names "${names}")
list(REMOVE_DUPLICATES names)
list(LENGTH names kinds)
if(kinds LESS 2)
  message(FATAL_ERROR "the events-only trace holds ${kinds} kinds of event: ${base}_events.jsonl")
endif()
string(REPLACE ";" "\n" names "${names}")
file(WRITE ${base}_names.txt "${names}\n")
execute_process(COMMAND grep -F -f ${base}_names.txt ${base}.jsonl OUTPUT_FILE ${base}_kept.jsonl)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${base}_kept.jsonl ${base}_events.jsonl RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "the events-only trace is not the full trace's event lines: ${base}_events.jsonl, ${base}_kept.jsonl")
endif()
file(STRINGS ${base}_events.jsonl calls LIMIT_COUNT 1 REGEX "\"op\":\"(Layout|CSE|Graphics|Model)[A-Za-z]*::")
if(calls)
  message(FATAL_ERROR "the events-only trace holds a host call: ${calls}")
endif()
if(DEFINED CALLS)
  road_run(${HOSTCORE} --disc ${DISC} ${ARGS} --verbose --trace-events ${base}_calls.jsonl --trace-calls ${CALLS})
  if(NOT out STREQUAL traced_out OR NOT console STREQUAL traced_console)
    message(FATAL_ERROR "the run differs with the events and calls:\n${out}\n${console}")
  endif()
  string(REPLACE "," ";" kept "${CALLS}")
  foreach(call ${kept})
    file(STRINGS ${base}_calls.jsonl seen LIMIT_COUNT 1 REGEX "\"op\":\"${call}\"")
    if(NOT seen)
      message(FATAL_ERROR "the events and calls trace holds no ${call}: ${base}_calls.jsonl")
    endif()
    file(APPEND ${base}_names.txt "\"op\":\"${call}\"\n")
  endforeach()
  execute_process(COMMAND grep -F -f ${base}_names.txt ${base}.jsonl OUTPUT_FILE ${base}_kept.jsonl)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${base}_kept.jsonl ${base}_calls.jsonl
                  RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "the events and calls trace is not the full trace's lines of them: ${base}_calls.jsonl, "
                        "${base}_kept.jsonl")
  endif()
endif()
file(REMOVE ${base}_events.jsonl ${base}_calls.jsonl ${base}_names.txt ${base}_kept.jsonl)
# The recorded run kept the host's calls, not only the scenes' events.
file(STRINGS ${base}.jsonl draws LIMIT_COUNT 1 REGEX "\"op\":\"(Layout|CSE|Graphics|Model)[A-Za-z]*::")
if(NOT draws)
  message(FATAL_ERROR "the recorded run's trace holds no host call: ${base}.jsonl")
endif()
# Nothing more is read from the trace (tens of megabytes for the fight).
file(REMOVE ${base}.jsonl)
