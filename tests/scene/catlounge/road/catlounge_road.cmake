# The sample disc's cat cafe road, checked by what it wrote back.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P catlounge_road.cmake
#
# hostcore --scene 220 from the sample evening with three cats in the cafe:
# the player stays 12 s, asks to leave and answers yes; the stay is paid by
# the sample table (400 a 5 s from three cats: two whole units, 800), the
# visit is counted, and the cafe ends once with transition 3 and queues no
# request of its own.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "catlounge_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

road_run(${HOSTCORE} --disc ${DISC} --scene 220 --frames 900 --pad ${PAD}
         --load ${DISC}/prepared/evening_at_the_cafe.sav --trace-events ${OUT}/catlounge_road.jsonl
         --trace-calls MessageWindow::OpenQuestion,SceneManager::EndScene
         --records-out ${OUT}/catlounge_road.json)
if(NOT out MATCHES "end: [0-9]+ frames, 1 scenes, no scene left\npending: none")
  message(FATAL_ERROR "the cafe did not end into an empty queue:\n${out}")
endif()
file(STRINGS ${OUT}/catlounge_road.jsonl events
     REGEX "\"op\":\"(Catlounge::Pay|MessageWindow::OpenQuestion|SceneManager::EndScene|SceneManager::PushScene|SceneManager::AppendScene)\"")
road_expect_in_order(events "the cafe's"
  "OpenQuestion\",\"args\":.1,0,0,0,\"Leave" "Catlounge::Pay\",\"args\":\\[800,250800\\]" "EndScene\",\"args\":\\[3\\]")
road_expect_one_end(events "cafe")

file(READ ${OUT}/catlounge_road.json records)
string(JSON money GET "${records}" PlayerData money)
if(NOT money EQUAL 250800)
  message(FATAL_ERROR "the money after the stay is ${money}, not 250800 (250000 and 800 paid)")
endif()
string(JSON visits GET "${records}" PlayRecords counters 6)
if(NOT visits EQUAL 1)
  message(FATAL_ERROR "the visit counter (6) reads ${visits}, not 1")
endif()
