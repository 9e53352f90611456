# The sample disc's blackjack road, checked by where it leads.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P blackjack_road.cmake
#
# hostcore --scene 110 loads the casino overlay and opens the table: the first
# visit counts a blackjack play and opens the rules guide by itself; CIRCLE
# closes it, START asks whether to leave ("GM0_0010", then "GM0_0007"), two
# first choices fade the table out and the scene ends with transition 3,
# leaving nothing pending.
include(${CMAKE_CURRENT_LIST_DIR}/../../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "blackjack_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
road_run(${HOSTCORE} --disc ${DISC} --scene 110 --frames 600 --pad ${PAD}
                        --trace-events ${OUT}/blackjack_road.jsonl
         --trace-calls MessageWindow::OpenQuestion,OperationGuide::Open,PlayRecords_AddCount,SceneManager::EndScene)
if(NOT out MATCHES "scene 110 \\(casino\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left")
  message(FATAL_ERROR "the table did not end its scene:\n${out}")
endif()

file(STRINGS ${OUT}/blackjack_road.jsonl events
     REGEX "\"op\":\"(PlayRecords_AddCount|OperationGuide::Open|MessageWindow::OpenQuestion|SceneManager::EndScene)\"")
road_expect_in_order(events "the blackjack table's"
  "\"op\":\"PlayRecords_AddCount\",\"args\":\\[17,1\\]"
  "\"op\":\"OperationGuide::Open\""
  "\"op\":\"MessageWindow::OpenQuestion\",\"args\":\\[0,.*\\]"
  "\"op\":\"MessageWindow::OpenQuestion\",\"args\":\\[2,.*\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
