# A burger shift on the sample disc, worked to its pay-out, then left idle
# and mashed.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P burger_road.cmake
#
# hostcore --scene 103 from the disc's prepared evening with --seed 7. The
# disc's tuning makes the first difficulty a shift of eight orders of two or
# three of one ingredient, one wanted ingredient a wave, up to one decoy a
# wave, lanes of 6 s (180 frames). The pad closes the guide the first shift
# opens by itself and takes difficulty 0 as a rank attempt (PAD), then
# reacts to the game (burger_react_pad): each time a wanted ingredient
# lights up in reach it steps to that lane and catches it on its best frame,
# and once the shift is over it passes the result and rank windows. The pay
# is recomputed from the catches, misses and cleared flag the trace shows
# and the disc's tuning (data/arbeit/pack/arbeit.manifest, entry 212); the
# records read back hold the money after it and the job records. A second
# run repeats byte for byte, and the same pad clears the shifts of seeds 3,
# 11 and 23 without a miss.
#
# The same shift left idle (the menu and window presses only) and mashed
# (CIRCLE every other frame in the middle lane): the idle player lets every
# wanted ingredient pass, the masher catches the middle lane's ingredients,
# decoys among them, at the first frame of their window and lets the other
# lanes' pass; both lose their lives before the orders are served, uncleared,
# the masher paid its few catches only.
include(${CMAKE_CURRENT_LIST_DIR}/../../job_road.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/burger_react_pad.cmake)
set(start_pad ${PAD})
# A good shift sees some twenty wanted ingredients come within reach.
burger_react_pad(react ${start_pad} 30)
file(WRITE ${OUT}/react.pad "${react}")
set(PAD ${OUT}/react.pad)
# The host calls the shifts' traces keep beside the events.
set(JOB_CALLS AddMoney,JobRecords::AddBurgerWage,JobRecords::SetBurgerRankAttempt,PlayRecords_AddCount,SceneManager::EndScene,LightSet::Begin,StageObject::Update)

job_road_shift(first 103 5000)
set(trace ${OUT}/shift_first.jsonl)

# The cook is lit by the stage's light set where he stands, and the stage
# runs its own update after its animation.
file(STRINGS ${trace} lit REGEX "\"op\":\"LightSet::Begin\",\"args\":\\[-?[0-9.e+-]+,-?[0-9.e+-]+,-?[0-9.e+-]+,[0-9]+\\]")
file(STRINGS ${trace} stage_updates REGEX "\"op\":\"StageObject::Update\"")
if(NOT lit OR NOT stage_updates)
  message(FATAL_ERROR "the shift lit no figure by the stage's light set or ran no stage update: ${trace}")
endif()

# The disc's tuning of difficulty 0 and its level 0.
set(wage_1 10)
set(wage_2 20)
set(wage_3 30)
set(pay_per_item 5)
set(clear_bonus 200 150 100 50)

# burger_pay(<trace>): caught, missed, cleared and pay of a shift.
function(burger_pay trace)
  file(STRINGS ${trace} catches REGEX "\"op\":\"Burger::Catch\",\"args\":\\[[1-3]\\]")
  file(STRINGS ${trace} misses REGEX "\"op\":\"Burger::Miss\"")
  file(STRINGS ${trace} ends REGEX "\"op\":\"Burger::End\"")
  list(LENGTH catches caught)
  list(LENGTH ends end_count)
  if(NOT end_count EQUAL 1)
    message(FATAL_ERROR "the shift ended ${end_count} times: ${trace}")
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
  foreach(v caught missed cleared pay)
    set(${v} ${${v}} PARENT_SCOPE)
  endforeach()
endfunction()

burger_pay(${trace})
if(NOT cleared)
  message(FATAL_ERROR "the good shift was not cleared: ${trace}")
endif()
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

# The idle and the mashing pads: the start pad's presses before the shift
# and after its end, CIRCLE every other frame between them for the masher.
file(STRINGS ${trace} first_catch REGEX "\"op\":\"Burger::Catch\"" LIMIT_COUNT 1)
string(REGEX MATCH "\"frame\":([0-9]+)" _ "${first_catch}")
math(EXPR play_from "${CMAKE_MATCH_1} - 20")
file(STRINGS ${trace} end_line REGEX "\"op\":\"Burger::End\"")
string(REGEX MATCH "\"frame\":([0-9]+)" _ "${end_line}")
set(play_to ${CMAKE_MATCH_1})
file(READ ${start_pad} before)
job_pad_circle(mash ${play_from} ${play_to} 2)
# The windows: CIRCLE every 16 frames, 61 times.
math(EXPR f "${play_to} + 11")
math(EXPR last "${f} + 60 * 16")
job_pad_circle(windows ${f} ${last} 16)
file(WRITE ${OUT}/idle.pad "${before}${windows}")
file(WRITE ${OUT}/mash.pad "${before}${mash}${windows}")

set(good_pay ${pay})
set(good_pad_file ${PAD})
foreach(player idle mash)
  set(PAD ${OUT}/${player}.pad)
  job_road_shift(${player} 103 5000)
  burger_pay(${OUT}/shift_${player}.jsonl)
  file(STRINGS ${OUT}/shift_${player}.jsonl ev REGEX "\"op\":\"(Burger::(End|Paid)|JobRecords::AddBurgerWage)\"")
  road_expect_in_order(ev "the ${player} shift's"
    "\"op\":\"Burger::End\",\"args\":\\[0\\]"
    "\"op\":\"Burger::Paid\",\"args\":\\[${pay}\\]"
    "\"op\":\"JobRecords::AddBurgerWage\",\"args\":\\[${pay}\\]")
  job_expect_short_pay(${player} ${pay} ${good_pay} 10 burger_clears)
  message(STATUS "burger ${player}: ${caught} caught, ${missed} missed, cleared ${cleared}, paid ${pay}")
endforeach()
set(PAD ${good_pad_file})

job_road_repeats(103 5000)

# Other seeds: other lanes and orders, the same pad clears them without a
# miss, paid as its catches earn, and the pay is written to the money.
foreach(seed 3 11 23)
  set(t ${OUT}/react${seed}.jsonl)
  road_run(${HOSTCORE} --disc ${DISC} --scene 103 --frames 5000 --pad ${PAD} --seed ${seed}
           --load ${DISC}/prepared/${SAVE}.sav --trace-events ${t} --trace-calls ${JOB_CALLS}
           --records-out ${OUT}/react${seed}.json)
  burger_pay(${t})
  if(NOT cleared OR NOT missed EQUAL 0)
    message(FATAL_ERROR "seed ${seed}: ${caught} caught, ${missed} missed, cleared ${cleared}: ${t}")
  endif()
  job_expect_cleared_pay("seed ${seed}" ${t} ${OUT}/react${seed}.json ${pay} burger_clears)
  message(STATUS "burger on seed ${seed}: ${caught} caught, cleared, paid ${pay}")
endforeach()
