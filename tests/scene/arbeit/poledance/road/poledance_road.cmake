# A pole-dance game on the sample disc, played to its pay-out.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P poledance_road.cmake
#
# hostcore --scene 100 from the disc's prepared evening with --seed 7. The
# pad takes difficulty 0 as a rank challenge, closes the how-to guide and
# sweeps the counter pressing CIRCLE and CROSS at each seat to the time-up;
# the disc's tuning (data/arbeit/pack/arbeit.manifest, entry 216) has one
# customer in ten ask for CROSS, so some are served and some lost. The pay
# is recomputed from the served tips, the level-up dances and the misses the
# trace shows; the records read back hold the money after it and the job
# records. A second run repeats byte for byte.
#
# Then the viewer, --scene 106: both dances run to their end with one
# capture started in the first (SQUARE); a run without the capture leaves
# the first dance exactly the capture's frames earlier, since the dance's
# clock stands still while the capture runs.
#
# Then the photo booth, --scene 107 2 1 0 (hostess 2 in costume 1, with the
# player): the countdown and shot, the pad moves the cursor off and back onto
# frame 0, hostess 2's favourite, and confirms it; she reacts with "s01" and
# cue 260, the club value rises by 1, the capture runs and the scene ends.
# The booth's layout gives the count 2.5 s: cue 257 sounds three times (at
# the count's start, at 1 s and at 2 s).
include(${CMAKE_CURRENT_LIST_DIR}/../../job_road.cmake)
# The host calls the shifts' traces keep beside the events.
set(JOB_CALLS AddMoney,ClubState::AddValue,JobRecords::AddPolePay,JobRecords::SetPoleChallenge,PlayRecords_AddCount,SceneManager::EndScene,UtilityService::StartCapture)

job_road_shift(first 100 3200)
set(trace ${OUT}/shift_first.jsonl)

# The disc's tuning of difficulty 0.
set(level_pay 50)
set(clear_bonus 300 250 200 150 100 50 20)

# The trace is read once: the lines of every operation checked below.
road_trace_lines(shift ${trace}
  "\"op\":\"(PoleDance::(Served|Lost|End|Seated)|PlayRecords_AddCount|Arbeit::State|JobRecords::(SetPoleChallenge|AddPolePay)|AddMoney|SceneManager::EndScene)\"")
road_pick(served shift "\"op\":\"PoleDance::Served\"")
road_pick(lost shift "\"op\":\"PoleDance::Lost\"")
road_pick(dances shift "\"op\":\"Arbeit::State\",\"args\":\\[6\\]")
road_pick(ends shift "\"op\":\"PoleDance::End\"")
list(LENGTH served served_count)
list(LENGTH lost lost_count)
list(LENGTH dances dance_count)
list(LENGTH ends end_count)
if(served_count EQUAL 0 OR lost_count EQUAL 0 OR NOT end_count EQUAL 1)
  message(FATAL_ERROR "served ${served_count}, lost ${lost_count}, ended ${end_count} times: ${trace}")
endif()
set(tips 0)
foreach(line ${served})
  string(REGEX MATCH "\\[([0-9]+),[0-2]\\]" _ "${line}")
  math(EXPR tips "${tips} + ${CMAKE_MATCH_1}")
endforeach()
string(REGEX MATCH "\\[([01]),([0-9]+),([0-9]+)\\]" _ "${ends}")
set(cleared ${CMAKE_MATCH_1})
set(misses ${CMAKE_MATCH_2})
if(NOT misses EQUAL lost_count OR NOT CMAKE_MATCH_3 EQUAL dance_count)
  message(FATAL_ERROR "the end counts ${misses} misses and ${CMAKE_MATCH_3} dances, the trace ${lost_count} and ${dance_count}")
endif()
set(bonus 0)
if(cleared AND misses LESS 7)
  list(GET clear_bonus ${misses} bonus)
endif()
math(EXPR pay "${tips} + ${bonus} + ${dance_count} * ${level_pay}")
message(STATUS "pole dance: ${served_count} served, ${misses} lost, ${dance_count} dances, cleared ${cleared}, paid ${pay}")

set(after_play 3)
if(cleared)
  set(after_play 5)
endif()
road_pick(events shift
  "\"op\":\"(PlayRecords_AddCount|Arbeit::State|JobRecords::SetPoleChallenge|PoleDance::End|AddMoney|JobRecords::AddPolePay|SceneManager::EndScene)\"")
road_expect_in_order(events "the pole dance's"
  "\"op\":\"PlayRecords_AddCount\",\"args\":\\[28,1\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[0\\]"
  "\"op\":\"JobRecords::SetPoleChallenge\",\"args\":\\[1\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[1\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[2\\]"
  "\"op\":\"PoleDance::End\",\"args\":\\[${cleared},${misses},${dance_count}\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[${after_play}\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[4\\]"
  "\"op\":\"AddMoney\",\"args\":\\[${pay}\\]"
  "\"op\":\"JobRecords::AddPolePay\",\"args\":\\[${pay}\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[7\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
road_pick(paid shift "\"op\":\"AddMoney\"")
list(LENGTH paid paid)
if(NOT paid EQUAL 1)
  message(FATAL_ERROR "the money was paid ${paid} times: ${trace}")
endif()

# The evening's money is 250000 before the game; a cleared rank challenge
# counts once.
math(EXPR money "250000 + ${pay}")
road_expect_records(${OUT}/shift_first.json "\"money\": ${money}," "\"pole_flags\": 1," "\"pole_rank\": 0,"
  "\"pole_clear_count\": ${cleared}," "\"pole_challenge\": 1," "\"pole_pay\": ${pay},"
  "\"pole_served\": ${served_count}" "\"counters\": {\"28\": 1}")

# The idle and the mashing pads: the pad's presses up to the first seating
# and from its windows' presses on, CIRCLE every other frame between them
# for the masher.
road_pick(first_seated shift "\"op\":\"PoleDance::Seated\"")
list(SUBLIST first_seated 0 1 first_seated)
string(REGEX MATCH "\"frame\":([0-9]+)" _ "${first_seated}")
math(EXPR play_from "${CMAKE_MATCH_1} - 40")
set(play_to 2400)
job_pad_split(${PAD} ${play_from} before ${play_to} after)
math(EXPR last "${play_to} - 2")
job_pad_circle(mash ${play_from} ${last} 2)
file(WRITE ${OUT}/idle.pad "${before}${after}")
file(WRITE ${OUT}/mash.pad "${before}${mash}${after}")

# player: misses and level-up dances at the end, pay (at most a sixth of the
# sweeping waiter's).
set(good_pad_file ${PAD})
foreach(row "idle:4:0:0" "mash:4:1:220")
  string(REPLACE ":" ";" row "${row}")
  list(GET row 0 player)
  list(GET row 1 want_misses)
  list(GET row 2 want_dances)
  list(GET row 3 want_pay)
  set(PAD ${OUT}/${player}.pad)
  job_road_shift(${player} 100 3200)
  road_trace_lines(ev ${OUT}/shift_${player}.jsonl "\"op\":\"(PoleDance::End|AddMoney|JobRecords::AddPolePay)\"")
  road_expect_in_order(ev "the ${player} game's"
    "\"op\":\"PoleDance::End\",\"args\":\\[0,${want_misses},${want_dances}\\]"
    "\"op\":\"AddMoney\",\"args\":\\[${want_pay}\\]"
    "\"op\":\"JobRecords::AddPolePay\",\"args\":\\[${want_pay}\\]")
  job_expect_short_pay(${player} ${want_pay} ${pay} 6 pole_clear_count)
  message(STATUS "pole dance ${player}: ${want_misses} lost, ${want_dances} dances, not cleared, paid ${want_pay}")
endforeach()
set(PAD ${good_pad_file})

job_road_repeats(100 3200)

# The viewer: with one capture and without. `trace`: the trace options
# (--trace-events, and --trace-calls for the host calls read back).
set(capture_frames 20)
function(viewer_run name pad trace)
  road_run(${HOSTCORE} --disc ${DISC} --scene 106 --frames 900 --pad ${pad} --seed 7 --verbose
           --load ${DISC}/prepared/${SAVE}.sav ${trace} ${OUT}/viewer_${name}.jsonl)
  if(NOT out MATCHES "scene 106 \\(arbeit\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left")
    message(FATAL_ERROR "the viewer did not end by itself:\n${out}")
  endif()
  if(console MATCHES "no cue")
    message(FATAL_ERROR "a cue the viewer plays is missing from its banks:\n${console}")
  endif()
  road_trace_lines(second ${OUT}/viewer_${name}.jsonl "\"op\":\"Arbeit::State\",\"args\":\\[1\\]")
  string(REGEX MATCH "\"frame\":([0-9]+)" _ "${second}")
  set(second_at ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
viewer_run(capture ${VIEWER_PAD} "--trace-calls;UtilityService::StartCapture,SceneManager::EndScene;--trace-events")
set(with_capture ${second_at})
road_trace_lines(events ${OUT}/viewer_capture.jsonl
  "\"op\":\"(Arbeit::State|UtilityService::StartCapture|SceneManager::EndScene)\"")
road_expect_in_order(events "the viewer's"
  "\"op\":\"Arbeit::State\",\"args\":\\[0\\]"
  "\"op\":\"UtilityService::StartCapture\",\"args\":\\[0\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[1\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
file(STRINGS ${VIEWER_PAD} pad_lines)
list(FILTER pad_lines EXCLUDE REGEX "0x8000")
string(REPLACE ";" "\n" pad_text "${pad_lines}")
file(WRITE ${OUT}/viewer_plain.pad "${pad_text}\n")
viewer_run(plain ${OUT}/viewer_plain.pad --trace-events)
# The capture's frames, and the one in which the dance sees it has ended.
math(EXPR still "${with_capture} - ${second_at}")
math(EXPR want "${capture_frames} + 1")
if(NOT still EQUAL want)
  message(FATAL_ERROR "the capture held the first dance ${still} frames, not ${want}")
endif()

# The photo booth.
road_run(${HOSTCORE} --disc ${DISC} --scene 107 2 1 0 --frames 1200 --pad ${BOOTH_PAD} --seed 7 --verbose
         --load ${DISC}/prepared/${SAVE}.sav --trace-events ${OUT}/booth.jsonl --records-out ${OUT}/booth.json
         --trace-calls ClubState::AddValue,UtilityService::StartCapture,SceneManager::EndScene,SoundSystem::AddBankFromMemory)
if(NOT out MATCHES "scene 107 \\(arbeit\\) args 2 1 0\nend: [0-9]+ frames, 1 scenes, no scene left")
  message(FATAL_ERROR "the booth did not end by itself:\n${out}")
endif()
if(console MATCHES "no cue")
  message(FATAL_ERROR "a cue the booth plays is missing from its banks:\n${console}")
endif()
road_trace_lines(booth ${OUT}/booth.jsonl
  "\"op\":\"(Arbeit::State|Stelbo::[A-Za-z]+|ClubState::AddValue|UtilityService::StartCapture|SceneManager::EndScene|SoundSystem::AddBankFromMemory)\"")
set(events "${booth}")
list(FILTER events INCLUDE REGEX
  "\"op\":\"(Arbeit::State|Stelbo::[A-Za-z]+|ClubState::AddValue|UtilityService::StartCapture|SceneManager::EndScene)\"")
road_expect_in_order(events "the booth's"
  "\"op\":\"Arbeit::State\",\"args\":\\[0\\]"
  "\"op\":\"Stelbo::Cue\",\"args\":\\[256\\]"
  "\"op\":\"Stelbo::Cue\",\"args\":\\[257\\]"
  "\"op\":\"Stelbo::Cue\",\"args\":\\[257\\]"
  "\"op\":\"Stelbo::Cue\",\"args\":\\[257\\]"
  "\"op\":\"Stelbo::Cue\",\"args\":\\[258\\]"
  "\"op\":\"Stelbo::Cue\",\"args\":\\[259\\]"
  "\"op\":\"Stelbo::Shot\""
  "\"op\":\"Arbeit::State\",\"args\":\\[1\\]"
  "\"op\":\"Stelbo::Cue\",\"args\":\\[262\\]"
  "\"op\":\"Stelbo::Frame\",\"args\":\\[0\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[2\\]"
  "\"op\":\"ClubState::AddValue\",\"args\":\\[1\\]"
  "\"op\":\"Stelbo::Script\",\"args\":\\[1\\]"
  "\"op\":\"Stelbo::Cue\",\"args\":\\[260\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[3\\]"
  "\"op\":\"UtilityService::StartCapture\",\"args\":\\[0\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
set(beeps "${booth}")
list(FILTER beeps INCLUDE REGEX "\"op\":\"Stelbo::Cue\",\"args\":\\[257\\]")
list(LENGTH beeps beeps)
if(NOT beeps EQUAL 3)
  message(FATAL_ERROR "the countdown beeped ${beeps} times")
endif()
# Both of the booth's banks are on the disc: effects 234 and voices 248.
set(banks "${booth}")
list(FILTER banks INCLUDE REGEX "\"op\":\"SoundSystem::AddBankFromMemory\"")
list(LENGTH banks banks)
if(NOT banks EQUAL 2)
  message(FATAL_ERROR "the booth registered ${banks} sound banks, not 2")
endif()
road_expect_records(${OUT}/booth.json "\"booth_value\": 1" "\"booth_flags\": 1," "\"counters\": {\"12\": 1}")
