# A ramen shift on the sample disc, worked to its pay-out, then left idle
# and mashed.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P ramen_road.cmake
#
# hostcore --scene 101 from the disc's prepared evening with --seed 7. The
# disc's tuning makes a shift of ten orders (quick sweeps, windows of 50 to
# 80 pixels with a middle of 16 to 30, targets early, on or after their
# centres, a life back for every 60 of wages). The pad closes the guide the
# first shift opens by itself and takes difficulty 0 as a rank attempt (PAD),
# then reacts to the game (ramen_react_pad): it presses on each target the
# frame after the cursor reaches its innermost window, mashes through the
# special moves the full soul gauge brings and passes the result and rank
# windows. The pay is recomputed from the grades, special presses and moves,
# misses and the served flag the trace shows and the disc's tuning
# (data/arbeit/pack/arbeit.manifest, entry 217); the records read back hold
# the money after it and the job records. A second run repeats byte for
# byte, and the same pad serves the shifts of seeds 203 and 212 without a
# miss.
#
# The same shift left idle (the menu and window presses only) and mashed
# (CIRCLE every other frame): a press judges the first target not yet
# judged, so the masher misses most targets long before they come (its few
# hits are the presses that happen to fall in a window), the idle player
# misses them as the cursor passes; both lose their lives in the second bowl,
# the idle player unpaid, the masher paid its few hits.
include(${CMAKE_CURRENT_LIST_DIR}/../../job_road.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ramen_react_pad.cmake)
set(start_pad ${PAD})
# Ten orders are some thirty targets and a special move or two.
ramen_react_pad(react ${start_pad} 45)
file(WRITE ${OUT}/react.pad "${react}")
set(PAD ${OUT}/react.pad)
# The host calls the shifts' traces keep beside the events.
set(JOB_CALLS AddMoney,JobRecords::AddRamenWage,JobRecords::SetRamenRankAttempt,PlayRecords_AddCount,SceneManager::EndScene)

set(frames 4000)
job_road_shift(first 101 ${frames})
set(trace ${OUT}/shift_first.jsonl)

# The disc's tuning of difficulty 0: wages of grades 1, 2, 3 at level 1 (the
# start) and level 2 (after a special move, kept while no bowl misses);
# clear bonus by misses 0..3; bonus per special move.
set(wage_1_1 10)
set(wage_1_2 20)
set(wage_1_3 30)
set(wage_2_1 12)
set(wage_2_2 24)
set(wage_2_3 36)
set(clear_bonus 300 200 100 50)
set(special_bonus 100)

file(STRINGS ${trace} play REGEX "\"op\":\"Ramen::(Judge|Miss|Special|SpecialPresses|End)\"")
set(level 1)
set(earned 0)
set(hits 0)
set(missed 0)
set(specials 0)
set(combo 0)
set(best 0)
set(ends 0)
foreach(line ${play})
  if(line MATCHES "Ramen::Judge\",\"args\":\\[([1-3])\\]")
    math(EXPR earned "${earned} + ${wage_${level}_${CMAKE_MATCH_1}}")
    math(EXPR hits "${hits} + 1")
    math(EXPR combo "${combo} + 1")
  elseif(line MATCHES "Ramen::Miss")
    math(EXPR missed "${missed} + 1")
    set(combo 0)
  elseif(line MATCHES "Ramen::Special\"")
    math(EXPR specials "${specials} + 1")
    set(level 2)
  elseif(line MATCHES "Ramen::SpecialPresses\",\"args\":\\[([0-9]+),([0-9]+)\\]")
    math(EXPR earned "${earned} + ${CMAKE_MATCH_2}")
    math(EXPR hits "${hits} + ${CMAKE_MATCH_1}")
    math(EXPR combo "${combo} + ${CMAKE_MATCH_1}")
  elseif(line MATCHES "Ramen::End\",\"args\":\\[([01])\\]")
    set(served ${CMAKE_MATCH_1})
    math(EXPR ends "${ends} + 1")
  endif()
  if(combo GREATER best)
    set(best ${combo})
  endif()
endforeach()
if(NOT ends EQUAL 1 OR NOT served OR NOT missed EQUAL 0 OR specials EQUAL 0)
  message(FATAL_ERROR "the good shift ended ${ends} times, served all ${served}, missed ${missed}, made ${specials} "
                      "special moves (want 1, 1, 0, some): ${trace}")
endif()
list(GET clear_bonus 0 bonus)
math(EXPR pay "${earned} + ${bonus} + ${specials} * ${special_bonus}")
message(STATUS "ramen shift: ${hits} hits, ${specials} special moves, paid ${pay}")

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
set(streak_passes 0)
if(best GREATER_EQUAL 4)
  set(streak_passes 1)
endif()
# The evening's money is 250000 before the shift.
math(EXPR money "250000 + ${pay}")
road_expect_records(${OUT}/shift_first.json "\"money\": ${money}," "\"ramen_flags\": 1," "\"ramen_rank\": 0,"
  "\"ramen_clears\": 1," "\"ramen_streak_passes\": ${streak_passes}," "\"ramen_rank_attempt\": 1,"
  "\"ramen_wage\": ${pay}," "\"ramen_hits\": ${hits}" "\"counters\": {\"26\": 1}")

# The idle and the mashing pads: the start pad's presses, then the windows
# after the shift's end, with CIRCLE every other frame from the good shift's
# first press on the gauge for the masher.
file(STRINGS ${trace} first_judge REGEX "\"op\":\"Ramen::Judge\"" LIMIT_COUNT 1)
string(REGEX MATCH "\"frame\":([0-9]+)" _ "${first_judge}")
set(play_from ${CMAKE_MATCH_1})
file(STRINGS ${trace} end_line REGEX "\"op\":\"Ramen::End\"")
string(REGEX MATCH "\"frame\":([0-9]+)" _ "${end_line}")
set(play_to ${CMAKE_MATCH_1})
file(READ ${start_pad} before)
job_pad_circle(mash ${play_from} ${play_to} 2)
# Each runs until its shift's end, then passes the windows.
foreach(player idle mash)
  math(EXPR f "${play_to} + 1")
  if(player STREQUAL "idle")
    set(pad "${before}")
  else()
    set(pad "${before}${mash}")
    math(EXPR f "${play_to} + 3")
  endif()
  # CIRCLE every 16 frames, 61 times.
  math(EXPR last "${f} + 60 * 16")
  job_pad_circle(windows ${f} ${last} 16)
  file(WRITE ${OUT}/${player}.pad "${pad}${windows}")
endforeach()

# player: served flag, pay (at most a tenth of the good shift's).
set(good_pad_file ${PAD})
foreach(row "idle:0:0" "mash:0:30")
  string(REPLACE ":" ";" row "${row}")
  list(GET row 0 player)
  list(GET row 1 want_served)
  list(GET row 2 want_pay)
  set(PAD ${OUT}/${player}.pad)
  job_road_shift(${player} 101 ${frames})
  file(STRINGS ${OUT}/shift_${player}.jsonl ev REGEX "\"op\":\"(Ramen::(End|Paid)|JobRecords::AddRamenWage)\"")
  road_expect_in_order(ev "the ${player} shift's"
    "\"op\":\"Ramen::End\",\"args\":\\[${want_served}\\]"
    "\"op\":\"Ramen::Paid\",\"args\":\\[${want_pay}\\]"
    "\"op\":\"JobRecords::AddRamenWage\",\"args\":\\[${want_pay}\\]")
  job_expect_short_pay(${player} ${want_pay} ${pay} 10 ramen_clears)
  message(STATUS "ramen ${player}: served ${want_served}, paid ${want_pay}")
endforeach()
set(PAD ${good_pad_file})

job_road_repeats(101 ${frames})

# Other seeds: the same pad serves every order without a miss, and the pay
# it is shown is the money it gets.
foreach(seed 203 212)
  set(t ${OUT}/react${seed}.jsonl)
  road_run(${HOSTCORE} --disc ${DISC} --scene 101 --frames ${frames} --pad ${PAD} --seed ${seed}
           --load ${DISC}/prepared/${SAVE}.sav --trace-events ${t} --trace-calls ${JOB_CALLS}
           --records-out ${OUT}/react${seed}.json)
  file(STRINGS ${t} misses REGEX "\"op\":\"Ramen::Miss\"")
  file(STRINGS ${t} ends REGEX "\"op\":\"Ramen::(End|Paid)\"")
  if(misses OR NOT ends MATCHES "Ramen::End\",\"args\":\\[1\\].*Ramen::Paid\",\"args\":\\[([0-9]+)\\]")
    message(FATAL_ERROR "seed ${seed}: the shift missed or did not serve every order: ${t}")
  endif()
  set(paid ${CMAKE_MATCH_1})
  job_expect_cleared_pay("seed ${seed}" ${t} ${OUT}/react${seed}.json ${paid} ramen_clears)
  message(STATUS "ramen on seed ${seed}: served, paid ${paid}")
endforeach()
