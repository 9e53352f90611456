# The mini-game scene on the sample disc.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DROAD=<dir> -DSILENT=<cpk> -P vectorplay_road.cmake
#
# From the sample evening (money 250000, no den tokens): hostcore --scene 10
# 8 1 0 plays the den game (its movie acknowledges the start and answers
# CIRCLE with "1200|5|300"); --scene 10 4 0 0 works the job at the first
# difficulty as a rank attempt through the difficulty, result and rank
# windows ("1000|3|0@0@0@2|500": pay 1000 + 3 x 100 + 2 x 50, progress 3
# reaching the row's 3, so rank 0 -> 1). A den movie that never acknowledges
# gives up and leaves every record as it was.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT ROAD SILENT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "vectorplay_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
set(events_regex "\"op\":\"(SceneVectorplay::[A-Za-z]+|QwSFScene::SendToMovie|SceneManager::[A-Za-z]+Scene|JobWindow::Open)\"")

# The den game.
road_run(${HOSTCORE} --disc ${DISC} --scene 10 8 1 0 --frames 600 --load ${DISC}/prepared/evening_in_town.sav
         --pad ${ROAD}/den.pad --trace ${OUT}/den.jsonl --records-out ${OUT}/den.json)
if(NOT out MATCHES "scene 10 \\(vectorplay\\) args 8 1 0\nend: [0-9]+ frames, 1 scenes, no scene left")
  message(FATAL_ERROR "the den game did not end by itself:\n${out}")
endif()
file(STRINGS ${OUT}/den.jsonl events REGEX "${events_regex}")
road_expect_in_order(events "the den game's"
  "\"op\":\"SceneVectorplay::Game\",\"args\":\\[8\\]"
  "\"init_minigame\",\"0\\|500@50@1@100\\|100@500@10@50\\|\""
  "\"trig\",\"circle\""
  "\"op\":\"SceneVectorplay::Result\",\"args\":\\[\"1200\\|5\\|300\"\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]"
  "\"op\":\"SceneVectorplay::Committed\",\"args\":\\[8\\]")
road_expect_one_end(events "den game")
road_expect_records(${OUT}/den.json "\"den_tokens\": 1200" "\"money\": 250000" "\"game_number\": 8"
  "\"guide_shown\": 256" "\"totals\": {\"23\": 300}" "\"counters\": {\"23\": 6}")

# The job.
road_run(${HOSTCORE} --disc ${DISC} --scene 10 4 0 0 --frames 600 --load ${DISC}/prepared/evening_in_town.sav
         --pad ${ROAD}/job.pad --trace ${OUT}/job.jsonl --records-out ${OUT}/job.json)
if(NOT out MATCHES "scene 10 \\(vectorplay\\) args 4 0 0\nend: [0-9]+ frames, 1 scenes, no scene left")
  message(FATAL_ERROR "the job did not end by itself:\n${out}")
endif()
file(STRINGS ${OUT}/job.jsonl events REGEX "${events_regex}")
road_expect_in_order(events "the job's"
  "\"op\":\"JobWindow::Open\",\"args\":\\[\"#[0-9]+\",0,[0-9]+\\]"
  "\"init_minigame\",\"1\\|30@2@1\\|\""
  "\"trig\",\"circle\""
  "\"op\":\"SceneVectorplay::Pay\",\"args\":\\[1400\\]"
  "\"op\":\"JobWindow::Open\",\"args\":\\[\"#[0-9]+\",1,[0-9]+\\]"
  "\"op\":\"JobWindow::Open\",\"args\":\\[\"#[0-9]+\",2,[0-9]+\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]"
  "\"op\":\"SceneVectorplay::Committed\",\"args\":\\[4\\]")
road_expect_one_end(events "job")
road_expect_records(${OUT}/job.json "\"money\": 251400" "\"job4_rank\": 1" "\"job4_progress\": 0"
  "\"job4_best_pay\": 1400" "\"totals\": {\"4\": 2, \"26\": 2}" "\"counters\": {\"30\": 1}")

# A den movie that never acknowledges: the scene gives up after the start
# sends, and every record byte stays as the scene's first frame left it
# (the game set up: its number, the guide's bit, the default tables).
road_run(${HOSTCORE} --disc ${DISC} --scene 10 8 0 0 --frames 1 --load ${DISC}/prepared/evening_in_town.sav
         --disc-file scaleform.cpk=${SILENT} --records-out ${OUT}/before.json)
road_run(${HOSTCORE} --disc ${DISC} --scene 10 8 0 0 --frames 600 --load ${DISC}/prepared/evening_in_town.sav
         --pad ${ROAD}/silent.pad --disc-file scaleform.cpk=${SILENT} --trace ${OUT}/silent.jsonl
         --records-out ${OUT}/silent.json)
file(STRINGS ${OUT}/silent.jsonl events REGEX "${events_regex}")
road_expect_in_order(events "the silent den game's"
  "\"init_minigame\""
  "\"op\":\"SceneVectorplay::State\",\"args\":\\[4\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
road_expect_one_end(events "silent den game")
foreach(line ${events})
  if(line MATCHES "SceneVectorplay::(Committed|Result)")
    message(FATAL_ERROR "the silent den game recorded a result: ${line}")
  endif()
endforeach()
file(READ ${OUT}/before.json before)
file(READ ${OUT}/silent.json after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the silent den game changed the records: ${OUT}/before.json against ${OUT}/silent.json")
endif()
road_expect_records(${OUT}/silent.json "\"money\": 250000" "\"den_tokens\": 0")
