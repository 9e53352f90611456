# What the job roads share (run with cmake -P, HOSTCORE, DISC, OUT and PAD
# set by the caller).
#
# job_road_shift(<name> <scene> <frames>): one shift of job scene <scene> from
# the disc's prepared game SAVE (default evening_in_town) with --seed 7 and the pad, trace and records in
# OUT as shift_<name>.jsonl and .json (with JOB_CALLS set, the trace holds
# the events and the host calls it names, comma-separated); fails unless the
# scene ends by itself and no cue the job plays is missing from its banks.
#
# job_road_repeats(<scene> <frames>): a second shift writes the first one's
# trace byte for byte, and the same digest of every host call and event
# (OUT/shift_<name>.digest, which each shift writes).
#
# job_pad_split(<pad> <from> <before> [<to> <after>]): the pad's presses
# before frame <from> into <before> and, when given, those from frame <to> on
# into <after> (the menu and result presses an idle or mashing player keeps
# from the good pad).
#
# job_pad_circle(<var> <from> <to> <step>): CIRCLE pressed and released every
# <step> frames from <from> to <to>.
#
# job_expect_cleared_pay(<what> <trace> <records> <pay> <clears record>): the
# run of the trace paid <pay> with AddMoney, and its records hold the
# evening's money (250000) plus that pay and a clear in <clears record>.
#
# job_expect_short_pay(<player> <pay> <good pay> <share> <clears record>): the
# <player> shift paid <pay>, at most 1/<share> of the good shift's, and its
# records (OUT/shift_<player>.json) hold the evening's money (250000) plus
# that pay and no clear in <clears record>.
include(${CMAKE_CURRENT_LIST_DIR}/../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "job road: -D${v}= is required")
  endif()
endforeach()
if(NOT DEFINED SAVE)
  set(SAVE evening_in_town)
endif()
file(MAKE_DIRECTORY ${OUT})

function(job_road_shift name scene frames)
  set(trace --trace)
  if(DEFINED JOB_CALLS)
    set(trace --trace-calls ${JOB_CALLS} --trace-events)
  endif()
  road_run(${HOSTCORE} --disc ${DISC} --scene ${scene} --frames ${frames} --pad ${PAD} --seed 7 --verbose
                          --load ${DISC}/prepared/${SAVE}.sav ${trace} ${OUT}/shift_${name}.jsonl
                          --records-out ${OUT}/shift_${name}.json --trace-digest ${OUT}/shift_${name}.digest)
  if(NOT out MATCHES "scene ${scene} \\(arbeit\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left")
    message(FATAL_ERROR "the shift did not end the scene by itself:\n${out}")
  endif()
  if(console MATCHES "no cue")
    message(FATAL_ERROR "a cue the job plays is missing from its banks:\n${console}")
  endif()
endfunction()

function(job_road_repeats scene frames)
  job_road_shift(again ${scene} ${frames})
  file(SHA256 ${OUT}/shift_first.jsonl first)
  file(SHA256 ${OUT}/shift_again.jsonl second)
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "two shifts with --seed 7 wrote different traces (${OUT}/shift_*.jsonl)")
  endif()
  road_same_digest("the job road of scene ${scene}" ${OUT}/shift_first.digest ${OUT}/shift_again.digest)
endfunction()

function(job_pad_split pad from before_var)
  set(to "${ARGV3}")
  file(STRINGS ${pad} lines REGEX "^[0-9]+ ")
  set(before "")
  set(after "")
  foreach(line ${lines})
    string(REGEX MATCH "^[0-9]+" f "${line}")
    if(f LESS from)
      string(APPEND before "${line}\n")
    elseif(NOT to STREQUAL "" AND NOT f LESS to)
      string(APPEND after "${line}\n")
    endif()
  endforeach()
  set(${before_var} "${before}" PARENT_SCOPE)
  if(NOT to STREQUAL "")
    set(${ARGV4} "${after}" PARENT_SCOPE)
  endif()
endfunction()

function(job_pad_circle var from to step)
  set(text "")
  foreach(f RANGE ${from} ${to} ${step})
    math(EXPR up "${f} + 1")
    string(APPEND text "${f} 0x2000\n${up} 0x0000\n")
  endforeach()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

function(job_expect_cleared_pay what trace records pay clears)
  file(STRINGS ${trace} paid REGEX "\"op\":\"AddMoney\"")
  if(NOT paid MATCHES "\"args\":\\[${pay}\\]")
    message(FATAL_ERROR "${what}: paid ${paid}, not the ${pay} earned")
  endif()
  math(EXPR money "250000 + ${pay}")
  road_expect_records(${records} "\"money\": ${money}," "\"${clears}\": 1,")
endfunction()

function(job_expect_short_pay player pay good share clears)
  math(EXPR most "${good} / ${share}")
  if(pay GREATER most)
    message(FATAL_ERROR "the ${player} shift was paid ${pay}, more than 1/${share} of the good shift's ${good}")
  endif()
  math(EXPR money "250000 + ${pay}")
  road_expect_records(${OUT}/shift_${player}.json "\"money\": ${money}," "\"${clears}\": 0,")
endfunction()
