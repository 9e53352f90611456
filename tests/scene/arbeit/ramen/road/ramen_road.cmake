# A ramen shift on the sample disc, worked to its pay-out.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P ramen_road.cmake
#
# hostcore --scene 101 from the disc's prepared evening with --seed 7. The
# disc's tuning makes a short shift (three bowls, slow sweeps, wide windows
# on the targets' centres, a life back for every 20 of wages). The pad
# presses CIRCLE every 32 frames: it closes the guide the first shift opens
# by itself, takes difficulty 0 as a rank attempt, presses on the gauge (a
# press judges the first target not yet judged, so the rhythm misses some
# and hits others) and passes the result and rank windows. The pay is
# recomputed from the grades, misses, special moves and the served flag the
# trace shows and the disc's tuning (data/arbeit/pack/arbeit.manifest, entry
# 217); the records read back hold the money after it and the job records.
# A second run repeats byte for byte.
include(${CMAKE_CURRENT_LIST_DIR}/../../job_road.cmake)

job_road_shift(first 101 4000)
set(trace ${OUT}/shift_first.jsonl)

# The disc's tuning of difficulty 0 and its start level 1 (no special move
# raises it in this shift): wages of grades 1, 2, 3; clear bonus by misses
# 0..3; bonus per special move.
set(wage_1 10)
set(wage_2 20)
set(wage_3 30)
set(clear_bonus 300 200 100 50)
set(special_bonus 100)

file(STRINGS ${trace} judged REGEX "\"op\":\"Ramen::Judge\",\"args\":\\[[1-3]\\]")
file(STRINGS ${trace} misses REGEX "\"op\":\"Ramen::Miss\"")
file(STRINGS ${trace} specials REGEX "\"op\":\"Ramen::Special\"")
file(STRINGS ${trace} ends REGEX "\"op\":\"Ramen::End\"")
list(LENGTH judged hits)
list(LENGTH misses missed)
list(LENGTH specials special_count)
list(LENGTH ends end_count)
if(hits EQUAL 0 OR missed EQUAL 0 OR NOT end_count EQUAL 1 OR NOT special_count EQUAL 0)
  message(FATAL_ERROR "the shift hit ${hits}, missed ${missed}, made ${special_count} special moves and ended ${end_count} times: ${trace}")
endif()
set(earned 0)
foreach(line ${judged})
  string(REGEX MATCH "\\[([1-3])\\]" _ "${line}")
  math(EXPR earned "${earned} + ${wage_${CMAKE_MATCH_1}}")
endforeach()
string(REGEX MATCH "\\[([01])\\]" _ "${ends}")
set(served ${CMAKE_MATCH_1})
if(NOT served)
  message(FATAL_ERROR "the road's shift did not serve every bowl: ${trace}")
endif()
set(bonus 0)
if(missed LESS 4)
  list(GET clear_bonus ${missed} bonus)
endif()
math(EXPR pay "${earned} + ${bonus}")
message(STATUS "ramen shift: ${hits} hits, ${missed} missed, all served ${served}, paid ${pay}")

file(STRINGS ${trace} events
     REGEX "\"op\":\"(PlayRecords_AddCount|Arbeit::State|JobRecords::SetRamenRankAttempt|Ramen::End|AddMoney|JobRecords::AddRamenWage|SceneManager::EndScene)\"")
road_expect_in_order(events "the ramen shift's"
  "\"op\":\"PlayRecords_AddCount\",\"args\":\\[26,1\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[0\\]"
  "\"op\":\"JobRecords::SetRamenRankAttempt\",\"args\":\\[1\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[1\\]"
  "\"op\":\"Ramen::End\",\"args\":\\[1\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[2\\]"
  "\"op\":\"AddMoney\",\"args\":\\[${pay}\\]"
  "\"op\":\"JobRecords::AddRamenWage\",\"args\":\\[${pay}\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[3\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")

# The best run of hits against the next rank's combo need (rank key 1: 4).
file(STRINGS ${trace} presses REGEX "\"op\":\"Ramen::(Judge|Miss)\"")
set(combo 0)
set(best 0)
foreach(line ${presses})
  if(line MATCHES "Ramen::Judge\",\"args\":\\[[1-3]\\]")
    math(EXPR combo "${combo} + 1")
    if(combo GREATER best)
      set(best ${combo})
    endif()
  elseif(line MATCHES "Ramen::Miss")
    set(combo 0)
  endif()
endforeach()
set(streak_passes 0)
if(best GREATER_EQUAL 4)
  set(streak_passes 1)
endif()

# The evening's money is 250000 before the shift.
math(EXPR money "250000 + ${pay}")
road_expect_records(${OUT}/shift_first.json "\"money\": ${money}," "\"ramen_flags\": 1," "\"ramen_rank\": 0,"
  "\"ramen_clears\": 1," "\"ramen_streak_passes\": ${streak_passes}," "\"ramen_rank_attempt\": 1,"
  "\"ramen_wage\": ${pay}," "\"ramen_hits\": ${hits}" "\"counters\": {\"26\": 1}")

job_road_repeats(101 4000)
