# The town roads' run (included by the road scripts).
#
# town_road_twice(<name> [EVENTS | CALLS <name>[,<name>...]] <runner argument>...):
# runs hostcore twice with the
# arguments, writing the trace and the records to OUT/<name>_again.jsonl and
# .json, then to OUT/<name>.jsonl and .json; fails when a run exits with an
# error or reports a fault, or when the two traces or the two digests of
# every host call and event (OUT/<name>.digest, --trace-digest) differ. With
# EVENTS the traces hold the events alone (--trace-events), with CALLS the events and
# those host calls (--trace-calls). Leaves the last
# run's printed lines in `out` and its console lines in `console`.
function(town_road_twice name)
  set(args ${ARGN})
  set(trace --trace)
  list(GET args 0 first)
  if(first STREQUAL "CALLS")
    list(GET args 1 calls)
    list(REMOVE_AT args 0 1)
    set(trace --trace-calls ${calls} --trace-events)
  elseif(first STREQUAL "EVENTS")
    list(REMOVE_AT args 0)
    set(trace --trace-events)
  endif()
  foreach(run ${name}_again ${name})
    execute_process(COMMAND ${HOSTCORE} ${args} ${trace} ${OUT}/${run}.jsonl --records-out ${OUT}/${run}.json
                            --trace-digest ${OUT}/${run}.digest
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE console)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "hostcore exited with ${rc}:\n${out}\n${console}")
    endif()
    if(out MATCHES "error:" OR console MATCHES "err!!|error:")
      message(FATAL_ERROR "the run reported a fault:\n${out}\n${console}")
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name}.jsonl ${OUT}/${name}_again.jsonl
    RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "two runs of the same road wrote different traces: ${OUT}/${name}.jsonl, "
                        "${OUT}/${name}_again.jsonl")
  endif()
  road_same_digest("the town road ${name}" ${OUT}/${name}.digest ${OUT}/${name}_again.digest)
  set(out "${out}" PARENT_SCOPE)
  set(console "${console}" PARENT_SCOPE)
endfunction()

# town_road_in_town(<name> <save> <frames> [EVENTS | CALLS <name>[,<name>...]]):
# town_road_twice on the town
# (scene 1) with --seed 7 and PAD from LOAD (default the disc's prepared
# <save>); fails unless the town is still open after <frames> frames.
function(town_road_in_town name save frames)
  if(NOT DEFINED LOAD)
    set(LOAD ${DISC}/prepared/${save}.sav)
  endif()
  town_road_twice(${name} ${ARGN} --disc ${DISC} --scene 1 --frames ${frames} --seed 7 --load ${LOAD} --pad ${PAD})
  if(NOT out MATCHES "scene 1 \\(city\\) args 0 0 0\nend: ${frames} frames, 1 scenes")
    message(FATAL_ERROR "the road did not stay in the town:\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(console "${console}" PARENT_SCOPE)
endfunction()

# town_road_modes(<events variable> <modes>): the town's modes (its
# CityState::Mode events, in order) were <modes> (a list: "0;2;5;0").
function(town_road_modes events_var want)
  set(modes "")
  foreach(line ${${events_var}})
    if(line MATCHES "\"op\":\"CityState::Mode\",\"args\":\\[([0-9]+)\\]")
      list(APPEND modes ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(NOT modes STREQUAL "${want}")
    message(FATAL_ERROR "the town passed the modes ${modes}, not ${want}")
  endif()
endfunction()

# town_road_won_by_blows(<name>): in OUT/<name>.jsonl a strike of the player
# (fighter 0) knocked its opponent out.
function(town_road_won_by_blows name)
  road_trace_lines(hits ${OUT}/${name}.jsonl "\"op\":\"ActionAttack::StrikeHit\",\"args\":\\[0,1,")
  if(NOT hits MATCHES "\"args\":\\[0,1,[0-9]+,0\\]")
    message(FATAL_ERROR "the player's blows did not knock the enemy out:\n${hits}")
  endif()
endfunction()

# town_road_record(<variable> <name> <json path>...): the value at the path
# in OUT/<name>.json. The records list the words that are not 0: a missing
# one reads 0.
function(town_road_record var name)
  file(READ ${OUT}/${name}.json records)
  string(JSON value ERROR_VARIABLE missing GET "${records}" ${ARGN})
  if(missing)
    set(value 0)
  endif()
  set(${var} ${value} PARENT_SCOPE)
endfunction()

# town_road_position(<name> <x> <z> <angle>): OUT/<name>.json wrote the
# player's town position back at (x, z), facing `angle`.
function(town_road_position name want_x want_z want_angle)
  town_road_record(x ${name} PlayerData town_position 0)
  town_road_record(z ${name} PlayerData town_position 2)
  town_road_record(angle ${name} PlayerData town_angle)
  if(NOT x EQUAL want_x OR NOT z EQUAL want_z OR NOT angle EQUAL want_angle)
    message(FATAL_ERROR "the player was written back at x ${x}, z ${z}, angle ${angle} (not ${want_x}, ${want_z}, "
                        "${want_angle}): ${OUT}/${name}.json")
  endif()
endfunction()
