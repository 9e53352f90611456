# Lesson 0 on the sample disc (config/start_info_lesson0.xml read as the
# start file through --disc-file: battle id 10100, the player against one
# computer enemy; SRC/lesson.pad; seed 5). The pad script, cued on the
# lesson's states, takes the lesson, closes its panels, lands the three
# strikes of step 0 and wins the fight of the last step; the result screen
# then runs to its end:
# - both steps are counted (3 strikes, then the won fight) and the fight is
#   won by knockout;
# - the first step's result waits the success pause of the lesson screen's
#   timing record (1.5 s, data/battle/pack/lesson_2d.manifest) before its
#   score panel and the talk that follows;
# - the lesson's summary counts both steps and 110 experience (3 x 10
#   doubled, no retry, and 50 for the fight), the judge's experience holds
#   it and the player record read back holds what the result screen paid;
# - the battle asks to leave (EndScene 3).
# Lessons 1 to 3 follow (below).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ResultGains.cmake)
foreach(v HOSTCORE DISC OUT SRC)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "battle_lesson.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
set(start config/start_info.xml=${DISC}/config/start_info_lesson0.xml)

road_run(${HOSTCORE} --disc ${DISC} --scene 2 --frames 1 --seed 1 --disc-file ${start} --records-out ${OUT}/before.json)
road_run_battle(${HOSTCORE} --disc ${DISC} --scene 2 --frames 6000 --verbose --seed 5 --pad ${SRC}/lesson.pad
                --disc-file ${start} --trace-events ${OUT}/lesson.jsonl --trace-calls SceneManager::EndScene
                --records-out ${OUT}/after.json)
if(NOT console MATCHES "lesson: step 0 done \\(3 successes\\)" OR NOT console MATCHES "lesson: step 1 done \\(1 successes\\)")
  message(FATAL_ERROR "the lesson's steps were not both counted:\n${console}")
endif()
if(NOT console MATCHES "battle: the player's side won by knockout")
  message(FATAL_ERROR "the lesson's fight was not won:\n${console}")
endif()

# The success pause: from the result's wait (step 0, state 1001) to the
# next state (step 1, the talk 550) 1.5 s, 45 frames of the host clock's
# 1/30 s, give or take the frame that sees the timer run out.
file(STRINGS ${OUT}/lesson.jsonl states REGEX "\"op\":\"BattleLessons::State\"")
set(pause_from "")
set(pause_to "")
foreach(line IN LISTS states)
  string(REGEX MATCH "\"frame\":([0-9]+),.*\"args\":.([0-9]+),([0-9]+)." m "${line}")
  if(pause_from AND NOT pause_to)
    set(pause_to ${CMAKE_MATCH_1})
    set(pause_next "${CMAKE_MATCH_2},${CMAKE_MATCH_3}")
  endif()
  if("${CMAKE_MATCH_2},${CMAKE_MATCH_3}" STREQUAL "0,1001")
    set(pause_from ${CMAKE_MATCH_1})
  endif()
endforeach()
if(NOT pause_from OR NOT pause_to)
  string(REPLACE ";" "\n" all "${states}")
  message(FATAL_ERROR "the first step's result never waited its pause:\n${all}")
endif()
math(EXPR pause "${pause_to} - ${pause_from}")
if(pause LESS 45 OR pause GREATER 46 OR NOT pause_next STREQUAL "1,550")
  message(FATAL_ERROR "the success pause took ${pause} frames (frames ${pause_from} to ${pause_to}, then ${pause_next}), "
                      "not the timing record's 1.5 s")
endif()

file(STRINGS ${OUT}/lesson.jsonl events
     REGEX "\"op\":\"(BattleLessons::Summary|BattleResultScreen::Open|BattleResultScreen::Multiplier|SceneManager::EndScene)\"")
road_expect_in_order(events "the lesson's end"
  "\"BattleLessons::Summary\",\"args\":.2,110."
  "\"BattleResultScreen::Open\""
  "\"SceneManager::EndScene\",\"args\":.3.")
# The judge's experience (the screen's first gain) holds the lesson's 110;
# the player record gains it with the screen's bonus.
result_screen_gains(events)
if(gain_0 LESS 110)
  message(FATAL_ERROR "the judge's experience ${gain_0} lacks the lesson's 110")
endif()
file(READ ${OUT}/before.json before)
file(READ ${OUT}/after.json after)
record_value("${before}" exp_before track_exp)
record_value("${after}" exp_after track_exp)
math(EXPR want "${exp_before} + ${total_0}")
if(NOT exp_after EQUAL want)
  message(FATAL_ERROR "experience in the player record: ${exp_after}, expected ${want} "
                      "(before ${exp_before}, gain ${gain_0}, multiplier ${m10_0} tenths)")
endif()

# Lessons 1, 2 and 3 (battle ids 10110, 10200, 10210: lesson 0's start file
# with the battle id changed, written to OUT; seed 1): each has the fight
# as its only step; the same pad takes the lesson and wins it by knockout,
# the one step is counted and the summary pays its 50 experience.
file(READ ${DISC}/config/start_info_lesson0.xml lesson0)
foreach(id 10110 10200 10210)
  string(REPLACE "<battle_id>10100</battle_id>" "<battle_id>${id}</battle_id>" lesson "${lesson0}")
  file(WRITE ${OUT}/lesson_${id}.xml "${lesson}")
  road_run_battle(${HOSTCORE} --disc ${DISC} --scene 2 --frames 6000 --verbose --seed 1 --pad ${SRC}/lesson.pad
                  --disc-file config/start_info.xml=${OUT}/lesson_${id}.xml --trace-events ${OUT}/lesson_${id}.jsonl)
  if(NOT console MATCHES "BattleId=${id}" OR NOT console MATCHES "lesson: step 0 done \\(1 successes\\)"
     OR console MATCHES "lesson: step 1 done" OR NOT console MATCHES "battle: the player's side won by knockout")
    message(FATAL_ERROR "lesson ${id}: its one step was not counted or its fight not won:\n${console}")
  endif()
  file(STRINGS ${OUT}/lesson_${id}.jsonl summary REGEX "\"op\":\"BattleLessons::Summary\"")
  if(NOT summary MATCHES "\"args\":.1,50.")
    message(FATAL_ERROR "lesson ${id}'s summary is not one step and 50 experience: ${summary}")
  endif()
endforeach()
