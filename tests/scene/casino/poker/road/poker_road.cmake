# Poker hands from a prepared game, with the deal fixed.
#
#   cmake -DHOSTCORE=<exe> -DSAVEGAME=<exe> -DDISC=<dir> -DOUT=<dir> -DSRC=<dir> -P poker_road.cmake
#
# hostcore --scene 114 starts from the sample disc's evening in town (5000
# chips, ante 100, raises 200 and 400) with --seed 7 and plays two hands
# with road/poker_two_hands.pad: the first lost after a raised first round
# (5000 - 700 = 4300), the second won at the showdown with a pot of 1200
# after the ante and three calls of 100 (4300 - 400 + 1200 = 5200); the
# player leaves at the second continue question. The records read back:
# 5200 chips, two poker hands, 1200 won. The seats' pieces are copies of
# the effect layout's nodes, each seat its own: 4 x (10 hand classes + 8
# actions + the dealer button) + 3 x 2 computer frames + 5 hold marks = 87
# copies for the visit. The pad waits for the continue
# questions, so on seeds 201 and 203 it plays two hands of other cards and
# leaves too, with the chips they left.
#
# A second run starts with only the ante in chips (road/short_of_chips.txt,
# made here with savegame) and --seed 8: the hand is lost, "GM0_0008" says
# the chips are short and the scene ends without the continue question.
include(${CMAKE_CURRENT_LIST_DIR}/../../../../support/RoadEvents.cmake)
road_require(poker_road.cmake HOSTCORE SAVEGAME DISC OUT SRC)

road_run(${HOSTCORE} --disc ${DISC} --scene 114 --frames 3000 --pad ${SRC}/poker_two_hands.pad --seed 7
         --load ${DISC}/prepared/evening_in_town.sav --trace-events ${OUT}/two_hands.jsonl
         --trace-calls PlayRecords_AddCount,PlayRecords_AddValue,SceneManager::EndScene,SetCasinoChips,CSENode::Clone
         --records-out ${OUT}/two_hands.json --verbose)
if(NOT out MATCHES "scene 114 \\(casino\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left")
  message(FATAL_ERROR "the player did not leave the table:\n${out}")
endif()
# Every text of the table's menus, notices and players is on the disc.
if(console MATCHES "MessageTable: no text[^\n]*")
  message(FATAL_ERROR "the table showed a text the disc does not hold: ${CMAKE_MATCH_0}")
endif()
file(STRINGS ${OUT}/two_hands.jsonl events
     REGEX "\"op\":\"(SetCasinoChips|PlayRecords_AddCount|PlayRecords_AddValue|SceneManager::EndScene)\"")
road_expect_in_order(events "the poker table's"
  "\"op\":\"PlayRecords_AddCount\",\"args\":\\[21,1\\]"
  "\"op\":\"SetCasinoChips\",\"args\":\\[4900,[0-9]+\\]"
  "\"op\":\"SetCasinoChips\",\"args\":\\[4300,[0-9]+\\]"
  "\"op\":\"PlayRecords_AddCount\",\"args\":\\[21,1\\]"
  "\"op\":\"SetCasinoChips\",\"args\":\\[4200,[0-9]+\\]"
  "\"op\":\"SetCasinoChips\",\"args\":\\[5200,[0-9]+\\]"
  "\"op\":\"PlayRecords_AddValue\",\"args\":\\[21,1200\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
file(STRINGS ${OUT}/two_hands.jsonl copies REGEX "\"op\":\"CSENode::Clone\"")
list(LENGTH copies copied)
if(NOT copied EQUAL 87)
  message(FATAL_ERROR "the seats made ${copied} copies of the effect layout's nodes, not 87")
endif()
road_expect_records(${OUT}/two_hands.json "\"money\": 250000, \"chips\": 5200," "\"totals\": {\"21\": 1200}, \"counters\": {\"21\": 2}")

foreach(seed 201 203)
  set(t ${OUT}/two_hands${seed}.jsonl)
  road_run(${HOSTCORE} --disc ${DISC} --scene 114 --frames 3000 --pad ${SRC}/poker_two_hands.pad --seed ${seed}
           --load ${DISC}/prepared/evening_in_town.sav --trace-events ${t}
           --trace-calls PlayRecords_AddCount,SetCasinoChips,SceneManager::EndScene
           --records-out ${OUT}/two_hands${seed}.json --verbose)
  file(STRINGS ${t} events REGEX "\"op\":\"(PlayRecords_AddCount|Casino::AskContinue|SceneManager::EndScene)\"")
  road_expect_in_order(events "seed ${seed}'s table"
    "\"op\":\"PlayRecords_AddCount\",\"args\":\\[21,1\\]"
    "\"op\":\"Casino::AskContinue\""
    "\"op\":\"PlayRecords_AddCount\",\"args\":\\[21,1\\]"
    "\"op\":\"Casino::AskContinue\""
    "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
  file(STRINGS ${t} chips REGEX "\"op\":\"SetCasinoChips\"")
  list(GET chips -1 last)
  string(REGEX MATCH "\\[([0-9]+)," _ "${last}")
  road_expect_records(${OUT}/two_hands${seed}.json "\"chips\": ${CMAKE_MATCH_1}," "\"counters\": {\"21\": 2}")
  message(STATUS "poker on seed ${seed}: two hands, ${CMAKE_MATCH_1} chips")
endforeach()

road_short_of_chips_run(114 3000 poker_short.pad 8 0 21)
