# The battle road with the town queued behind it (--then 1 0 0 0): the
# sample start file's fight (the player by the street-fight pad, a fixed
# seed) is won by a knockout and leaves its scene, the runner
# opens the queued town, and the summary lists both scenes; the town was
# entered after the battle's result and leave request.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPADS=<street-fight pads> -P battle_then_town.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT PADS)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "battle_then_town.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
road_run(${HOSTCORE} --disc ${DISC} --scene 2 --then 1 0 0 0 --frames 3300 --seed 1
         --pad ${PADS}/plain.pad --trace-events ${OUT}/battle_then_town.jsonl
         --trace-calls SceneManager::EndScene)
road_expect_motions_found(${OUT}/battle_then_town.jsonl)
if(NOT out MATCHES "^scene 2 \\(battle\\) args 0 0 0\nscene 1 \\(city\\) args 0 0 0\nend: 3300 frames, 2 scenes, ")
  message(FATAL_ERROR "the summary does not list the battle and then the town:\n${out}")
endif()
file(STRINGS ${OUT}/battle_then_town.jsonl events
     REGEX "\"op\":\"(BattleFlow::Result|SceneManager::EndScene|OverlayLoader::ConstructScene)\"")
road_expect_in_order(events "the run's"
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":\\[\"SceneBattle\"\\]"
  "\"op\":\"BattleFlow::Result\",\"args\":\\[\"won\",\"knockout\"\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]"
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":\\[\"SceneCity\"\\]")
