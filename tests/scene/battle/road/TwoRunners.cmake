# two_runners_run(<name> <start file> <pad 0> <pad 1> [RECORDS] [APART] [FRAMES n]
#                 [CALLS name[,name...]]): runs the
# battle of the start file (read as config/start_info.xml through
# --disc-file) on two hostcore processes, peer 0 and peer 1 (--adhoc on
# the link named ${OUT}/<name>), peer i with pad script i, each writing its
# events (and the lines of the host calls CALLS names) to
# ${OUT}/<name>_<i>.jsonl and, with RECORDS, its written-back records to
# ${OUT}/<name>_<i>.json. Fails unless both exit 0, both leave the scene
# after the same frames, neither reports a fault and every fighter's motion
# is found (road_expect_motions_found). The console of both is
# left in `console`. FRAMES is each runner's frame limit (3000 when not given).
# With APART the two may leave after different frames (a mode whose winner's
# and loser's result captions last differently); their ends are left in
# `end0` and `end1`.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)

function(two_runners_run name start pad0 pad1)
  cmake_parse_arguments(R "RECORDS;APART" "FRAMES;CALLS" "" ${ARGN})
  if(NOT R_FRAMES)
    set(R_FRAMES 3000)
  endif()
  set(records EVENTS)
  if(R_RECORDS)
    list(APPEND records RECORDS)
  endif()
  if(R_CALLS)
    list(APPEND records CALLS ${R_CALLS})
  endif()
  set(common --disc ${DISC} --disc-file config/start_info.xml=${start} --scene 2 --frames ${R_FRAMES} --verbose)
  road_run_linked(${name} ${records} RUNNER0 ${common} --pad ${pad0} RUNNER1 ${common} --pad ${pad1})
  foreach(o out0 out1)
    if(NOT ${o} MATCHES "end: [0-9]+ frames, 1 scenes, no scene left")
      message(FATAL_ERROR "the ${name} battle did not leave its scene:\n${${o}}")
    endif()
  endforeach()
  string(REGEX MATCH "end: [0-9]+ frames" end0 "${out0}")
  string(REGEX MATCH "end: [0-9]+ frames" end1 "${out1}")
  if(NOT R_APART AND NOT end0 STREQUAL end1)
    message(FATAL_ERROR "the runners ran different frame counts: ${end0}, ${end1}")
  endif()
  set(end0 "${end0}" PARENT_SCOPE)
  set(end1 "${end1}" PARENT_SCOPE)
  if(console MATCHES "err!!|error:|malformed")
    message(FATAL_ERROR "the ${name} battle reported a fault:\n${console}")
  endif()
  road_expect_motions_found(${OUT}/${name}_0.jsonl ${OUT}/${name}_1.jsonl)
  set(console "${console}" PARENT_SCOPE)
endfunction()
