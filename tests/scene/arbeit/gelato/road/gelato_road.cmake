# A gelato shift on the sample disc, worked to its pay-out.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P gelato_road.cmake
#
# hostcore --scene 102 from the disc's prepared evening with --seed 7. The
# disc's tuning makes a short shift (four customers, two scoops a normal
# cone, three a special one after two normal cones, slow sweeps, wide zones
# near the left end, the special customer's third marker at the right end).
# The pad presses CIRCLE at a steady rhythm: it closes the guide the first
# shift opens by itself, takes difficulty 0 as a rank attempt, presses on the
# gauge through the shift and passes the result and rank windows. The pay is
# recomputed from the hits, cones served, misses and cleared flag the trace
# shows and the disc's tuning (data/arbeit/pack/arbeit.manifest, entry 213);
# the records read back hold the money after it and the job records. A
# second run repeats byte for byte.
include(${CMAKE_CURRENT_LIST_DIR}/../../job_road.cmake)

job_road_shift(first 102 3000)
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

file(STRINGS ${trace} hits REGEX "\"op\":\"Gelato::Hit\"")
file(STRINGS ${trace} misses REGEX "\"op\":\"Gelato::Miss\"")
file(STRINGS ${trace} served REGEX "\"op\":\"Gelato::Served\"")
file(STRINGS ${trace} ends REGEX "\"op\":\"Gelato::End\"")
list(LENGTH hits hit_count)
list(LENGTH misses missed)
list(LENGTH ends end_count)
if(hit_count EQUAL 0 OR missed EQUAL 0 OR NOT end_count EQUAL 1)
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
message(STATUS "gelato shift: ${hit_count} hits, ${missed} missed, ${normal}+${special} cones, cleared ${cleared}, paid ${pay}")
if(NOT cleared)
  message(FATAL_ERROR "the road's shift was not cleared: ${trace}")
endif()

file(STRINGS ${trace} events
     REGEX "\"op\":\"(PlayRecords_AddCount|Arbeit::State|JobRecords::SetGelatoRankAttempt|Gelato::End|AddMoney|JobRecords::AddGelatoWage|SceneManager::EndScene)\"")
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
file(STRINGS ${trace} presses REGEX "\"op\":\"Gelato::(Hit|Miss)\"")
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

job_road_repeats(102 3000)
