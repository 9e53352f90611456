# The fight-ranking board's road on the sample disc, checked by where it leads.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P ranking_road.cmake
#
# From ranking_challenge.sav (fifth place, third challenged, the fight won)
# the board opens on the first district's list with the town's request
# queued behind it, plays the promotion and pays, and circle (frame 150, when
# the board is browsing) leaves it; the records are read back.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "ranking_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(WRITE ${OUT}/pad.txt "0 0\n150 0x2000\n152 0\n")
road_run(${HOSTCORE} --disc ${DISC} --load ${DISC}/prepared/ranking_challenge.sav --scene 152 0 --then 1 0 0 0
         --pad ${OUT}/pad.txt --frames 200 --records-out ${OUT}/records.json --trace-events ${OUT}/trace.jsonl
         --trace-calls AddMoney,GameFlagSet,SceneManager::EndScene)

string(REPLACE "\n" ";" lines "${out}")
road_expect_in_order(lines "the run's" "^scene 152 \\(ranking\\) args 0 0 0" "^scene 1 \\(city\\) args 0 0 0")
file(STRINGS ${OUT}/trace.jsonl events REGEX "\"op\":\"(AddMoney|GameFlagSet|SceneManager::EndScene)\"")
road_expect_in_order(events "the board's"
  "\"op\":\"AddMoney\",\"args\":\\[180000\\]"
  "\"op\":\"GameFlagSet\""
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")

# 50,000 and third place's prize; the player (entrant 0, not listed) now
# third, entrants 3 and 4 one place down; rank 3, best 3, the next challenge
# 4, one win.
road_expect_records(${OUT}/records.json
  "\"money\": 230000,"
  "\"defend_rankings\": {\"0\": 1, \"1\": 2, \"3\": 3, \"4\": 4, \"5\": 5,"
  "\"19\": 19, \"30\": 1, \"35\": 3, \"36\": 3, \"37\": 4}")
