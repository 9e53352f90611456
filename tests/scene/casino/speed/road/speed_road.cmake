# Speed races from a prepared game, with the deal fixed and the pad worked
# out against it.
#
#   cmake -DHOSTCORE=<exe> -DSOLVER=<exe> -DSAVEGAME=<exe> -DDISC=<dir> -DOUT=<dir> -DSRC=<dir> -P speed_road.cmake
#
# For each run speed_road_pad plays the table {112, 0, 0, 0} as the runner
# would and writes the pad it pressed; hostcore then plays the race with that
# pad and the same --seed and --load, and the records are read back:
# - seed 7, cards played as soon as they fit: the race is won; 5000 chips,
#   100 bet, 200 paid: 5100; one Speed play with 200 won; the player leaves
#   at the continue question.
# - seed 7, cards played only when the opponent has none: both hands run out
#   in the same frame, a draw; the bet comes back: 5000.
# - 150 chips (road/short_of_chips.txt, made here with savegame), seed 8,
#   played only when the opponent has none: the race is lost, 50 chips are
#   left, "GM0_0008" says they are short and the scene ends without the
#   continue question.
include(${CMAKE_CURRENT_LIST_DIR}/../../../../support/RoadEvents.cmake)
foreach(v HOSTCORE SOLVER SAVEGAME DISC OUT SRC)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "speed_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

# A pad for (save, seed, strategy) into OUT/<name>.pad, then the race with
# it into OUT/<name>.jsonl and .json; `events` gets the round's events.
function(race name save seed strategy)
  execute_process(COMMAND ${SOLVER} ${DISC} ${save} ${seed} ${strategy} ${OUT}/${name}.pad
                  RESULT_VARIABLE rc OUTPUT_VARIABLE solved ERROR_VARIABLE why)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "speed_road_pad found no pad for ${name} (${rc}): ${solved}${why}")
  endif()
  road_run(${HOSTCORE} --disc ${DISC} --scene 112 --frames 5000 --pad ${OUT}/${name}.pad --seed ${seed}
           --load ${save} --trace ${OUT}/${name}.jsonl --records-out ${OUT}/${name}.json)
  if(NOT out MATCHES "scene 112 \\(casino\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left")
    message(FATAL_ERROR "the ${name} run did not leave the table:\n${out}")
  endif()
  file(STRINGS ${OUT}/${name}.jsonl found
       REGEX "\"op\":\"(SetCasinoChips|PlayRecords_AddCount|PlayRecords_AddValue|MessageWindow::OpenMessage|MessageWindow::OpenChoice|SceneManager::EndScene)\"")
  set(events "${found}" PARENT_SCOPE)
endfunction()

# The continue question is "GM0_0009" ("Play another round?").
race(won ${DISC}/prepared/evening_in_town.sav 7 fast)
road_expect_in_order(events "the won race's"
  "\"op\":\"PlayRecords_AddCount\",\"args\":\\[19,1\\]"
  "\"op\":\"SetCasinoChips\",\"args\":\\[4900,[0-9]+\\]"
  "\"op\":\"PlayRecords_AddValue\",\"args\":\\[19,200\\]"
  "\"op\":\"SetCasinoChips\",\"args\":\\[5100,[0-9]+\\]"
  "\"op\":\"MessageWindow::OpenChoice\",\"args\":.0,0,\"Play another round\\?\""
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
road_expect_records(${OUT}/won.json "\"money\": 250000, \"chips\": 5100," "\"totals\": {\"19\": 200}, \"counters\": {\"19\": 1}")

race(drawn ${DISC}/prepared/evening_in_town.sav 7 lazy)
road_expect_in_order(events "the drawn race's"
  "\"op\":\"SetCasinoChips\",\"args\":\\[4900,[0-9]+\\]"
  "\"op\":\"SetCasinoChips\",\"args\":\\[5000,[0-9]+\\]"
  "\"op\":\"MessageWindow::OpenChoice\",\"args\":.0,0,\"Play another round\\?\""
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
road_expect_records(${OUT}/drawn.json "\"chips\": 5000," "\"counters\": {\"19\": 1}")

execute_process(COMMAND ${SAVEGAME} ${SRC}/short_of_chips.txt ${OUT}/short_of_chips.sav RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "savegame could not make the short run's game")
endif()
race(short ${OUT}/short_of_chips.sav 8 lazy)
road_expect_out_of_chips(events "the short run's" 50)
road_expect_records(${OUT}/short.json "\"chips\": 50," "\"counters\": {\"19\": 1}")
