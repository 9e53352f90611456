# A burger shift on the sample disc, worked to its pay-out.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P burger_road.cmake
#
# hostcore --scene 103 from the disc's prepared evening with --seed 7. The
# disc's tuning makes the first difficulty a short shift (two orders of one
# ingredient, one wanted ingredient a wave, no decoys, slow lanes). The pad
# closes the guide the first shift opens by itself, takes difficulty 0 as a
# rank attempt, sweeps the lanes pressing CIRCLE to the shift's end and
# passes the result and rank windows. The pay is recomputed from the
# catches, misses and cleared flag the trace shows and the disc's tuning
# (data/arbeit/pack/arbeit.manifest, entry 212); the records read back hold
# the money after it and the job records. A second run repeats byte for byte.
include(${CMAKE_CURRENT_LIST_DIR}/../../job_road.cmake)

job_road_shift(first 103 3000)
set(trace ${OUT}/shift_first.jsonl)

# The disc's tuning of difficulty 0 and its level 0.
set(wage_1 10)
set(wage_2 20)
set(wage_3 30)
set(pay_per_item 5)
set(clear_bonus 200 150 100 50)

file(STRINGS ${trace} catches REGEX "\"op\":\"Burger::Catch\",\"args\":\\[[1-3]\\]")
file(STRINGS ${trace} misses REGEX "\"op\":\"Burger::Miss\"")
file(STRINGS ${trace} ends REGEX "\"op\":\"Burger::End\"")
list(LENGTH catches caught)
list(LENGTH ends end_count)
if(caught EQUAL 0 OR NOT end_count EQUAL 1)
  message(FATAL_ERROR "the shift caught ${caught} ingredients and ended ${end_count} times: ${trace}")
endif()
set(earned 0)
foreach(line ${catches})
  string(REGEX MATCH "\\[([1-3])\\]" _ "${line}")
  math(EXPR earned "${earned} + ${wage_${CMAKE_MATCH_1}}")
endforeach()
set(missed 0)
foreach(line ${misses})
  string(REGEX MATCH "\\[([0-9]+)\\]" _ "${line}")
  math(EXPR missed "${missed} + ${CMAKE_MATCH_1}")
endforeach()
string(REGEX MATCH "\\[([01])\\]" _ "${ends}")
set(cleared ${CMAKE_MATCH_1})
set(bonus 0)
if(cleared AND missed LESS 4)
  list(GET clear_bonus ${missed} bonus)
endif()
math(EXPR pay "${earned} + ${bonus} + ${caught} * ${pay_per_item}")
message(STATUS "burger shift: ${caught} caught, ${missed} missed, cleared ${cleared}, paid ${pay}")

file(STRINGS ${trace} events
     REGEX "\"op\":\"(PlayRecords_AddCount|Arbeit::State|JobRecords::SetBurgerRankAttempt|Burger::End|AddMoney|JobRecords::AddBurgerWage|SceneManager::EndScene)\"")
road_expect_in_order(events "the burger shift's"
  "\"op\":\"PlayRecords_AddCount\",\"args\":\\[29,1\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[0\\]"
  "\"op\":\"JobRecords::SetBurgerRankAttempt\",\"args\":\\[1\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[1\\]"
  "\"op\":\"Burger::End\",\"args\":\\[${cleared}\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[2\\]"
  "\"op\":\"AddMoney\",\"args\":\\[${pay}\\]"
  "\"op\":\"JobRecords::AddBurgerWage\",\"args\":\\[${pay}\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[3\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
file(STRINGS ${trace} counted REGEX "\"op\":\"PlayRecords_AddCount\"")
list(LENGTH counted counted)
if(NOT counted EQUAL 1)
  message(FATAL_ERROR "the play counter was raised ${counted} times: ${trace}")
endif()

# The evening's money is 250000 before the shift.
math(EXPR money "250000 + ${pay}")
set(clears 0)
if(cleared)
  set(clears 1)
endif()
road_expect_records(${OUT}/shift_first.json "\"money\": ${money}," "\"burger_first_play\": 1," "\"burger_rank\": 0,"
  "\"burger_clears\": ${clears}," "\"burger_rank_attempt\": 1," "\"burger_wage\": ${pay},"
  "\"burger_catches\": ${caught}" "\"counters\": {\"29\": 1}")

job_road_repeats(103 3000)
