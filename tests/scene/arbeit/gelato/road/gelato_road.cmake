# A gelato shift on the sample disc, worked to its pay-out, then left idle
# and mashed.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P gelato_road.cmake
#
# hostcore --scene 102 from the disc's prepared evening with --seed 7. The
# disc's tuning makes a shift of ten customers (two scoops a normal cone,
# three a special one after two normal cones), markers spread over the
# gauge's middle, clear of its left end, with narrow zones (60 and 24 px).
# The pad (PAD) closes the guide the first shift opens by itself, takes
# difficulty 0 as a rank attempt, then waits on the gauge: CIRCLE each time
# the cursor comes over a marker's zone (Gelato::OverMarker), and CIRCLE
# through the result and rank windows. The pay is recomputed from the hits,
# cones served, misses and cleared flag the trace shows and the disc's
# tuning (data/arbeit/pack/arbeit.manifest, entry 213); the records read
# back hold the money after it and the job records. A second run repeats
# byte for byte, and the same pad clears the shifts of seeds 3, 203 and 212.
#
# The same shift left idle (the menu and window presses only) and mashed
# (CIRCLE every other frame): the idle player's markers are judged with the
# cursor at the left end after the last pass, the masher's first press comes
# with the cursor still there; every order ends on a miss and the shift is
# lost after four customers, unpaid.
include(${CMAKE_CURRENT_LIST_DIR}/../../job_road.cmake)
# The host calls the shifts' traces keep beside the events.
set(JOB_CALLS AddMoney,JobRecords::AddGelatoWage,JobRecords::SetGelatoRankAttempt,PlayRecords_AddCount,SceneManager::EndScene)

set(frames 2200)
job_road_shift(first 102 ${frames})
set(trace ${OUT}/shift_first.jsonl)

# The disc's tuning of difficulty 0 and its tip row 0: tips by grade (2 good,
# 3 great, 4 perfect) at passes 0..2, on a normal and on a big marker; the
# header's tip steps per point of special streak are 0.
set(tip_2_0 10 8 5)
set(tip_3_0 20 15 10)
set(tip_4_0 30 25 20)
set(tip_2_1 15 12 8)
set(tip_3_1 30 22 15)
set(tip_4_1 45 35 30)
set(pay_normal 50)
set(pay_special 100)
set(clear_bonus 300 250 200 150 100 50 25)

# gelato_pay(<trace>): the shift's lines (`shift`), its hits, misses,
# cleared flag and pay recomputed from the disc's tuning.
function(gelato_pay trace)
  road_trace_lines(shift ${trace}
    "\"op\":\"(Gelato::(Hit|Miss|Served|End|Press)|PlayRecords_AddCount|Arbeit::State|JobRecords::(SetGelatoRankAttempt|AddGelatoWage)|AddMoney|SceneManager::EndScene)\"")
  road_pick(hits shift "\"op\":\"Gelato::Hit\"")
  road_pick(misses shift "\"op\":\"Gelato::Miss\"")
  road_pick(served shift "\"op\":\"Gelato::Served\"")
  road_pick(ends shift "\"op\":\"Gelato::End\"")
  list(LENGTH hits hit_count)
  list(LENGTH misses missed)
  list(LENGTH ends end_count)
  if(hit_count EQUAL 0 OR NOT missed EQUAL 0 OR NOT end_count EQUAL 1)
    message(FATAL_ERROR "the shift hit ${hit_count}, missed ${missed} and ended ${end_count} times: ${trace}")
  endif()
  set(tips 0)
  foreach(line ${hits})
    string(REGEX MATCH "\\[([2-4]),([0-2]),([01]),[0-9]+\\]" _ "${line}")
    list(GET tip_${CMAKE_MATCH_1}_${CMAKE_MATCH_3} ${CMAKE_MATCH_2} tip)
    math(EXPR tips "${tips} + ${tip}")
  endforeach()
  set(normal 0)
  set(special 0)
  foreach(line ${served})
    if(line MATCHES "\\[1\\]")
      math(EXPR special "${special} + 1")
    else()
      math(EXPR normal "${normal} + 1")
    endif()
  endforeach()
  string(REGEX MATCH "\\[([01])\\]" _ "${ends}")
  set(cleared ${CMAKE_MATCH_1})
  set(bonus 0)
  if(cleared AND missed LESS 7)
    list(GET clear_bonus ${missed} bonus)
  endif()
  math(EXPR pay "${tips} + ${bonus} + ${normal} * ${pay_normal} + ${special} * ${pay_special}")
  foreach(v shift hit_count missed normal special cleared pay)
    set(${v} "${${v}}" PARENT_SCOPE)
  endforeach()
endfunction()

gelato_pay(${trace})
message(STATUS "gelato shift: ${hit_count} hits, ${missed} missed, ${normal}+${special} cones, cleared ${cleared}, paid ${pay}")
if(NOT cleared)
  message(FATAL_ERROR "the road's shift was not cleared: ${trace}")
endif()

road_pick(events shift
  "\"op\":\"(PlayRecords_AddCount|Arbeit::State|JobRecords::SetGelatoRankAttempt|Gelato::End|AddMoney|JobRecords::AddGelatoWage|SceneManager::EndScene)\"")
road_expect_in_order(events "the gelato shift's"
  "\"op\":\"PlayRecords_AddCount\",\"args\":\\[27,1\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[0\\]"
  "\"op\":\"JobRecords::SetGelatoRankAttempt\",\"args\":\\[1\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[1\\]"
  "\"op\":\"Gelato::End\",\"args\":\\[1\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[2\\]"
  "\"op\":\"AddMoney\",\"args\":\\[${pay}\\]"
  "\"op\":\"JobRecords::AddGelatoWage\",\"args\":\\[${pay}\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[3\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")

# The best run of hits against the next rank's combo need (rank key 1: 4).
road_pick(presses shift "\"op\":\"Gelato::(Hit|Miss)\"")
set(combo 0)
set(max_combo 0)
foreach(line ${presses})
  if(line MATCHES "Gelato::Hit")
    math(EXPR combo "${combo} + 1")
    if(combo GREATER max_combo)
      set(max_combo ${combo})
    endif()
  else()
    set(combo 0)
  endif()
endforeach()
set(combo_passes 0)
if(max_combo GREATER_EQUAL 4)
  set(combo_passes 1)
endif()

# The evening's money is 250000 before the shift.
math(EXPR money "250000 + ${pay}")
road_expect_records(${OUT}/shift_first.json "\"money\": ${money}," "\"gelato_flags\": 1," "\"gelato_rank\": 0,"
  "\"gelato_clears\": 1,"
  "\"gelato_combo_passes\": ${combo_passes}," "\"gelato_rank_attempt\": 1," "\"gelato_wage\": ${pay}," "\"gelato_hits\": ${hit_count}"
  "\"counters\": {\"27\": 1}")

# The idle and the mashing pads: the good pad's presses before its first
# wait on the gauge; the masher then presses CIRCLE every other frame from
# before the first gauge on (through the windows too), the idle player nothing until its shift has ended
# (found by a first run), then CIRCLE every 16 frames through the windows.
file(STRINGS ${PAD} first_wait REGEX "^[0-9]+ on " LIMIT_COUNT 1)
string(REGEX MATCH "^[0-9]+" play_from "${first_wait}")
job_pad_split(${PAD} ${play_from} before)
# The masher starts a few frames after the guide's last press, before the
# first gauge is drawn.
string(REGEX MATCH "([0-9]+) [^\n]*\n$" _ "${before}")
math(EXPR mash_from "${CMAKE_MATCH_1} + 7")
set(good_pad_file ${PAD})
# CIRCLE to the run's end.
math(EXPR last "${frames} - 2")
job_pad_circle(mashing ${mash_from} ${last} 2)
file(WRITE ${OUT}/mash.pad "${before}${mashing}")
file(WRITE ${OUT}/idle.pad "${before}")
set(PAD ${OUT}/idle.pad)
road_run(${HOSTCORE} --disc ${DISC} --scene 102 --frames ${frames} --pad ${PAD} --seed 7
         --load ${DISC}/prepared/${SAVE}.sav --trace-events ${OUT}/shift_idle_alone.jsonl)
file(STRINGS ${OUT}/shift_idle_alone.jsonl idle_end REGEX "\"op\":\"Gelato::End\"")
if(NOT idle_end MATCHES "^{\"frame\":([0-9]+),")
  message(FATAL_ERROR "the idle shift did not end by itself: ${OUT}/shift_idle_alone.jsonl")
endif()
math(EXPR f "${CMAKE_MATCH_1} + 10")
job_pad_circle(windows ${f} ${last} 16)
file(WRITE ${OUT}/idle.pad "${before}${windows}")

# player: served cones, misses, pay; both uncleared.
foreach(row "idle:0:4:0" "mash:0:4:0")
  string(REPLACE ":" ";" row "${row}")
  list(GET row 0 player)
  list(GET row 1 want_served)
  list(GET row 2 want_missed)
  list(GET row 3 want_pay)
  set(PAD ${OUT}/${player}.pad)
  job_road_shift(${player} 102 ${frames})
  set(t ${OUT}/shift_${player}.jsonl)
  road_trace_lines(got ${t} "\"op\":\"(Gelato::(Served|Miss|End|Paid)|JobRecords::AddGelatoWage)\"")
  set(got_served "${got}")
  list(FILTER got_served INCLUDE REGEX "\"op\":\"Gelato::Served\"")
  set(got_missed "${got}")
  list(FILTER got_missed INCLUDE REGEX "\"op\":\"Gelato::Miss\"")
  list(LENGTH got_served got_served)
  list(LENGTH got_missed got_missed)
  if(NOT got_served EQUAL want_served OR NOT got_missed EQUAL want_missed)
    message(FATAL_ERROR "the ${player} shift served ${got_served} cones and missed ${got_missed} times "
                        "(want ${want_served}, ${want_missed}): ${t}")
  endif()
  set(ev "${got}")
  list(FILTER ev INCLUDE REGEX "\"op\":\"(Gelato::(End|Paid)|JobRecords::AddGelatoWage)\"")
  road_expect_in_order(ev "the ${player} shift's"
    "\"op\":\"Gelato::End\",\"args\":\\[0\\]"
    "\"op\":\"Gelato::Paid\",\"args\":\\[${want_pay}\\]"
    "\"op\":\"JobRecords::AddGelatoWage\",\"args\":\\[${want_pay}\\]")
  math(EXPR money "250000 + ${want_pay}")
  road_expect_records(${OUT}/shift_${player}.json "\"money\": ${money}," "\"gelato_clears\": 0,")
  message(STATUS "gelato ${player}: served ${got_served}, missed ${got_missed}, paid ${want_pay}")
endforeach()
set(PAD ${good_pad_file})

job_road_repeats(102 ${frames})

# Other seeds: every scoop a hit, the shift cleared and paid as its hits
# and cones earn, and the pay written to the money.
foreach(seed 3 203 212)
  road_run(${HOSTCORE} --disc ${DISC} --scene 102 --frames ${frames} --pad ${PAD} --seed ${seed}
           --load ${DISC}/prepared/${SAVE}.sav --trace-events ${OUT}/gauge${seed}.jsonl --trace-calls ${JOB_CALLS}
           --records-out ${OUT}/gauge${seed}.json)
  gelato_pay(${OUT}/gauge${seed}.jsonl)
  if(NOT cleared OR NOT hit_count EQUAL 23)
    message(FATAL_ERROR "seed ${seed}: ${hit_count} hits, cleared ${cleared}: ${OUT}/gauge${seed}.jsonl")
  endif()
  job_expect_cleared_pay("seed ${seed}" ${OUT}/gauge${seed}.jsonl ${OUT}/gauge${seed}.json ${pay} gelato_clears)
  message(STATUS "gelato on the gauge, seed ${seed}: ${hit_count} hits, cleared, paid ${pay}")
endforeach()
