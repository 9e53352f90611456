# A run without recording ends as the same run with it: the runner's lines,
# its console (--verbose, the battle's result line included) and the records
# written back are the same byte for byte; the recorded run's trace holds the
# host's calls (it is removed once checked).
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DNAME=<name> -DEXPECT=<regex> -DARGS=<runner args> -P no_trace_road.cmake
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
file(REMOVE ${base}.jsonl ${base}_traced.json ${base}_untraced.json)

road_run(${HOSTCORE} --disc ${DISC} ${ARGS} --verbose --trace ${base}.jsonl --records-out ${base}_traced.json)
set(traced_out "${out}")
set(traced_console "${console}")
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
# The recorded run kept the host's calls, not only the scenes' events.
file(STRINGS ${base}.jsonl draws LIMIT_COUNT 1 REGEX "\"op\":\"(Layout|CSE|Graphics|Model)[A-Za-z]*::")
if(NOT draws)
  message(FATAL_ERROR "the recorded run's trace holds no host call: ${base}.jsonl")
endif()
# Nothing more is read from the trace (tens of megabytes for the fight).
file(REMOVE ${base}.jsonl)
