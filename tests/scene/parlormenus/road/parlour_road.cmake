# The casino counter leads to a table and back, from a prepared game with
# its luck fixed.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DSRC=<dir> -P parlour_road.cmake
#
# Both runs start at the counter {119, 0, 0, 0} from the sample disc's
# evening in town (250,000 money, 5,000 chips) with --seed 7.
#
# Blackjack (counter_blackjack.pad): 1,000 chips bought for 100,000 money;
# blackjack's first table writes its limits 10 and 100; two hands of 10, the
# first won (paid 20), the second lost; the counter comes back and is left.
# The records: money 150,000, chips 6,000, play record 17 two hands with 20
# won. The pad waits for the table and its continue questions, so seed 201
# plays its own two hands the same way (two lost: 5,980 chips).
#
# Roulette (counter_roulette.pad): roulette's first table; 10 on the
# five-number spot wins when "1" is drawn (paid 70: 4,990 -> 5,060), the
# repeated bet of 10 loses on "29" (5,050). The records: money untouched,
# chips 5,050, play record 22 two spins with 70 won.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT SRC)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "parlour_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

function(play name)
  set(seed 7)
  set(file ${name})
  if(ARGC GREATER 1)
    set(seed ${ARGV1})
    set(file ${name}${seed})
  endif()
  road_run(${HOSTCORE} --disc ${DISC} --scene 119 --frames 3000 --pad ${SRC}/counter_${name}.pad --seed ${seed}
           --load ${DISC}/prepared/evening_in_town.sav --trace ${OUT}/${file}.jsonl --records-out ${OUT}/${file}.json)
  set(out "${out}" PARENT_SCOPE)
endfunction()

play(blackjack)
if(NOT out MATCHES "scene 119 \\(parlormenus\\) args 0 0 0\nscene 110 \\(casino\\) args 0 0 0\nscene 119 \\(parlormenus\\) args 0 0 0\nend: [0-9]+ frames, 3 scenes, no scene left")
  message(FATAL_ERROR "the counter did not lead to blackjack and back:\n${out}")
endif()
file(STRINGS ${OUT}/blackjack.jsonl events
     REGEX "\"op\":\"(SetMoney|SetCasinoChips|SceneManager::PushScene|PlayRecords_AddValue|SceneManager::EndScene)\"")
road_expect_in_order(events "the counter's"
  "\"op\":\"SetMoney\",\"args\":\\[150000\\]"
  "\"op\":\"SetCasinoChips\",\"args\":\\[6000,[0-9]+\\]"
  "\"op\":\"SceneManager::PushScene\",\"args\":\\[119,0,0,0\\]"
  "\"op\":\"SceneManager::PushScene\",\"args\":\\[110,0,0,0\\]"
  "\"op\":\"SetCasinoChips\",\"args\":\\[5990,[0-9]+\\]"
  "\"op\":\"PlayRecords_AddValue\",\"args\":\\[17,20\\]"
  "\"op\":\"SetCasinoChips\",\"args\":\\[6000,[0-9]+\\]"
  "\"op\":\"SceneManager::EndScene\"")
road_expect_records(${OUT}/blackjack.json "\"money\": 150000, \"chips\": 6000,"
               "\"min_bet\": 10, \"max_bet\": 100," "\"totals\": {\"17\": 20}, \"counters\": {\"17\": 2}")

play(blackjack 201)
if(NOT out MATCHES "scene 110 \\(casino\\) args 0 0 0\nscene 119 \\(parlormenus\\) args 0 0 0\nend: [0-9]+ frames, 3 scenes, no scene left")
  message(FATAL_ERROR "seed 201: the counter did not lead to blackjack and back:\n${out}")
endif()
file(STRINGS ${OUT}/blackjack201.jsonl events REGEX "\"op\":\"(SetCasinoChips|Casino::AskContinue)\"")
road_expect_in_order(events "seed 201's table"
  "\"op\":\"SetCasinoChips\",\"args\":\\[5990,[0-9]+\\]"
  "\"op\":\"Casino::AskContinue\""
  "\"op\":\"SetCasinoChips\",\"args\":\\[5980,[0-9]+\\]"
  "\"op\":\"Casino::AskContinue\"")
road_expect_records(${OUT}/blackjack201.json "\"money\": 150000, \"chips\": 5980," "\"counters\": {\"17\": 2}")

play(roulette)
if(NOT out MATCHES "scene 119 \\(parlormenus\\) args 0 0 0\nscene 115 \\(parlormenus\\) args 0 0 0\nscene 119 \\(parlormenus\\) args 0 0 0\nend: [0-9]+ frames, 3 scenes, no scene left")
  message(FATAL_ERROR "the counter did not lead to the roulette and back:\n${out}")
endif()
file(STRINGS ${OUT}/roulette.jsonl events
     REGEX "\"op\":\"(SetCasinoChips|Roulette::Result|PlayRecords_AddValue|PlayRecords_AddCount)\"")
road_expect_in_order(events "the roulette's"
  "\"op\":\"PlayRecords_AddCount\",\"args\":\\[22,1\\]"
  "\"op\":\"SetCasinoChips\",\"args\":\\[4990,[0-9]+\\]"
  "\"op\":\"Roulette::Result\",\"args\":\\[3\\]"
  "\"op\":\"PlayRecords_AddValue\",\"args\":\\[22,70\\]"
  "\"op\":\"SetCasinoChips\",\"args\":\\[5060,[0-9]+\\]"
  "\"op\":\"PlayRecords_AddCount\",\"args\":\\[22,1\\]"
  "\"op\":\"SetCasinoChips\",\"args\":\\[5050,[0-9]+\\]"
  "\"op\":\"Roulette::Result\",\"args\":\\[31\\]"
  "\"op\":\"PlayRecords_AddValue\",\"args\":\\[22,0\\]")
road_expect_records(${OUT}/roulette.json "\"money\": 250000, \"chips\": 5050,"
               "\"min_bet\": 10, \"max_bet\": 100," "\"totals\": {\"22\": 70}, \"counters\": {\"22\": 2}")
