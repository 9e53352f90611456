# two_runners_run(<name> <start file> <pad 0> <pad 1> [RECORDS] [FRAMES n]): runs the
# battle of the start file (read as config/start_info.xml through
# --disc-file) on two hostcore processes, peer 0 and peer 1 (--adhoc on
# the link named ${OUT}/<name>), peer i with pad script i, each writing its trace to
# ${OUT}/<name>_<i>.jsonl and, with RECORDS, its written-back records to
# ${OUT}/<name>_<i>.json. Fails unless both exit 0, both leave the scene
# after the same frames and neither reports a fault. The console of both is
# left in `console`. FRAMES is each runner's frame limit (3000 when not given).
function(two_runners_run name start pad0 pad1)
  cmake_parse_arguments(R "RECORDS" "FRAMES" "" ${ARGN})
  if(NOT R_FRAMES)
    set(R_FRAMES 3000)
  endif()
  set(records0)
  set(records1)
  if(R_RECORDS)
    set(records0 --records-out ${OUT}/${name}_0.json)
    set(records1 --records-out ${OUT}/${name}_1.json)
  endif()
  # Both at once: a pipeline runs its commands together. The first runner
  # writes its output to a file, so the pipe between them stays empty.
  set(common --disc ${DISC} --disc-file config/start_info.xml=${start} --scene 2 --frames ${R_FRAMES} --verbose)
  execute_process(
    COMMAND sh -c "exec \"$0\" \"$@\" > '${OUT}/${name}_0.out'" ${HOSTCORE} ${common} --pad ${pad0}
            --trace ${OUT}/${name}_0.jsonl ${records0} --adhoc 0:1:@${OUT}/${name}
    COMMAND ${HOSTCORE} ${common} --pad ${pad1} --trace ${OUT}/${name}_1.jsonl ${records1} --adhoc 1:0:@${OUT}/${name}
    RESULTS_VARIABLE codes OUTPUT_VARIABLE out ERROR_VARIABLE log TIMEOUT 300)
  file(READ ${OUT}/${name}_0.out out0)
  if(NOT codes STREQUAL "0;0")
    message(FATAL_ERROR "the runners exited with ${codes}:\n${out0}\n${out}\n${log}")
  endif()
  foreach(o out0 out)
    if(NOT ${o} MATCHES "end: [0-9]+ frames, 1 scenes, no scene left")
      message(FATAL_ERROR "the ${name} battle did not leave its scene:\n${${o}}")
    endif()
  endforeach()
  string(REGEX MATCH "end: [0-9]+ frames" end0 "${out0}")
  string(REGEX MATCH "end: [0-9]+ frames" end1 "${out}")
  if(NOT end0 STREQUAL end1)
    message(FATAL_ERROR "the runners ran different frame counts: ${end0}, ${end1}")
  endif()
  if(log MATCHES "err!!|error:|malformed")
    message(FATAL_ERROR "the ${name} battle reported a fault:\n${log}")
  endif()
  set(console "${log}" PARENT_SCOPE)
endfunction()
