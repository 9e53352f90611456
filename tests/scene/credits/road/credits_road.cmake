# The end credits on the sample disc: hostcore --scene 154 plays the ending
# music, puts the game in phase 3 (the game cleared), asks for the title
# with parameter 9 and ends once with transition 3; the title then opens in
# its state 9.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P credits_road.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(credits_road.cmake HOSTCORE DISC OUT)
road_run(${HOSTCORE} --disc ${DISC} --scene 154 --frames 60 --trace-events ${OUT}/credits.jsonl
         --trace-calls SceneManager::AppendScene,SceneManager::EndScene,SceneManager::PushScene,StreamPlayer::Play
         --records-out ${OUT}/credits.json)
if(NOT out MATCHES "scene 154 \\(credits\\) args 0 0 0\nscene 0 \\(title\\) args 9 0 0\n")
  message(FATAL_ERROR "the credits did not lead to the title with parameter 9:\n${out}")
endif()
file(STRINGS ${OUT}/credits.jsonl events
     REGEX "\"op\":\"(StreamPlayer::Play|SceneManager::[A-Za-z]+Scene|TitleStateManager::ChangeState|OverlayLoader::Unload)\"")
road_expect_in_order(events "the credits'"
  "StreamPlayer::Play\",\"args\":\\[\"sound/exit_zarn.sgd\",60,0\\]"
  "AppendScene\",\"args\":\\[0,9,0,0\\]" "EndScene\",\"args\":\\[3\\]"
  "Unload\",\"args\":\\[\"credits\"\\]" "ChangeState\",\"args\":\\[9,")
# One request and one end: a second update of the credits asks for nothing more.
foreach(op AppendScene EndScene)
  road_expect_count(events "SceneManager::${op}" 1 "calls of ${op} by the credits")
endforeach()
file(READ ${OUT}/credits.json records)
string(JSON phase GET "${records}" SystemData game_phase)
if(NOT phase EQUAL 3)
  message(FATAL_ERROR "the game phase after the credits is ${phase}, not 3")
endif()
