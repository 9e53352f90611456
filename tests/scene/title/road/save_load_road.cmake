# Save and load on the sample disc, checked by the records.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DSAVE_PAD=<file> -DLOAD_PAD=<file> -P save_load_road.cmake
#
# Run 1: a game at the hideout (prepared game before_saving: the story under
# way, money, chips, a bag, a slot visit's results) with the town queued
# behind it, as the town's way into the hideout leaves it; the pad saves
# from the top menu's save row and leaves; the town is entered and runs 100
# frames. Run 2, a new boot with the same save folder: the title's load item
# loads the game and the main menu's first item continues it in the town,
# which runs the same 100 frames. The records of both runs are equal but for
# what the title's main menu writes itself (its title flag, the network
# modes' three return requests, the town's stored-position byte).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT SAVE_PAD LOAD_PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "save_load_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/save)
# The town's 100 frames begin after the hideout's end (frame 260) and after
# the title's (frame 455); checked below.
set(town_frames 100)

road_run(${HOSTCORE} --disc ${DISC} --load ${DISC}/prepared/before_saving.sav --seed 7 --scene 7 0 0 0
         --then 1 0 0 0 --save ${OUT}/save --pad ${SAVE_PAD} --frames 361 --trace-events ${OUT}/save.jsonl
         --trace-calls SaveDataDialog::LoadSucceeded,SaveDataDialog::StartLoad,SaveDataDialog::StartSave,SceneManager::AppendScene,SceneManager::EndScene
         --records-out ${OUT}/saved.json)
string(REPLACE "\n" ";" lines "${out}")
road_expect_in_order(lines "the saving run's" "^scene 7 \\(hideout\\) args 0 0 0" "^scene 1 \\(city\\) args 0 0 0"
  "^end: 361 frames, 2 scenes, stopped at the frame limit")
if(NOT EXISTS ${OUT}/save/GAMEDATA.SAV)
  message(FATAL_ERROR "the hideout's save wrote no save file")
endif()
file(STRINGS ${OUT}/save.jsonl events
     REGEX "\"op\":\"(Hideout::EnterMenu|SaveDataDialog::Saved|Hideout::BeginLeave|SceneManager::EndScene)\"")
road_expect_in_order(events "the hideout's"
  "EnterMenu\",\"args\":\\[0,0\\]" "SaveDataDialog::Saved" "Hideout::BeginLeave"
  "\"frame\":260,\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")

road_run(${HOSTCORE} --disc ${DISC} --scene 0 --seed 7 --save ${OUT}/save --pad ${LOAD_PAD} --frames 556
         --trace-events ${OUT}/load.jsonl
         --trace-calls SaveDataDialog::LoadSucceeded,SaveDataDialog::StartLoad,SaveDataDialog::StartSave,SceneManager::AppendScene,SceneManager::EndScene --records-out ${OUT}/loaded.json)
string(REPLACE "\n" ";" lines "${out}")
road_expect_in_order(lines "the loading run's" "^scene 0 \\(title\\) args 0 0 0" "^scene 1 \\(city\\) args 0 0 0"
  "^end: 556 frames, 2 scenes, stopped at the frame limit")
file(STRINGS ${OUT}/load.jsonl events
     REGEX "\"op\":\"(SaveDataDialog::(StartLoad|LoadSucceeded|StartSave)|TitleStateManager::ChangeState|SceneManager::AppendScene|SceneManager::EndScene)\"")
road_expect_in_order(events "the title's"
  "ChangeState\",\"args\":\\[1,[0-9,]*\\]"
  "SaveDataDialog::StartLoad" "SaveDataDialog::LoadSucceeded"
  "ChangeState\",\"args\":\\[2,[0-9,]*\\]"
  "AppendScene\",\"args\":\\[1,0,0,0\\]"
  "\"frame\":455,\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
foreach(e ${events})
  if(e MATCHES "StartSave")
    message(FATAL_ERROR "the loading run saved: ${e}")
  endif()
endforeach()

# The game as it was saved: a few of its values outright, then everything.
file(READ ${OUT}/loaded.json loaded)
foreach(check "SystemData;game_phase;1" "PlayerData;money;4000" "PlayerData;chips;750"
              "PlayerData;experience;1200" "ItemStore;bag_items;0;12" "ExecLink;words;320;61")
  list(POP_BACK check want)
  string(JSON got GET "${loaded}" ${check})
  if(NOT got EQUAL want)
    message(FATAL_ERROR "the loaded game has ${check} = ${got}, not ${want}")
  endif()
endforeach()
# What the title writes itself: its title flag, the return request
# {0, 2, 1, 1} (the main menu's page 1, first item) in each of the network
# modes' three slots, the town's stored-position byte.
string(JSON got GET "${loaded}" NetState title_flag)
string(JSON stored GET "${loaded}" CityState use_stored_position)
if(NOT got EQUAL 1 OR NOT stored EQUAL 1)
  message(FATAL_ERROR "the title's own writes: title flag ${got}, stored position ${stored}")
endif()
string(JSON requests GET "${loaded}" NetState return_requests)
string(JSON count LENGTH "${requests}")
foreach(slot 0 1 2)
  foreach(word_want "1;2" "2;1" "3;1")
    list(GET word_want 0 word)
    list(GET word_want 1 want)
    math(EXPR at "${slot} * 4 + ${word}")
    string(JSON got GET "${requests}" ${at})
    if(NOT got EQUAL want)
      message(FATAL_ERROR "return request ${slot} holds ${got} in word ${word}, not ${want}: ${requests}")
    endif()
  endforeach()
endforeach()
if(NOT count EQUAL 9)
  message(FATAL_ERROR "the return requests hold more than the three {0, 2, 1, 1}: ${requests}")
endif()
road_records_apart(saved ${OUT}/saved.json NetState.title_flag NetState.return_requests
                   CityState.use_stored_position)
road_records_apart(loaded ${OUT}/loaded.json NetState.title_flag NetState.return_requests
                   CityState.use_stored_position)
if(NOT saved STREQUAL loaded)
  message(FATAL_ERROR "the loaded game's records differ from the saved game's:\n${saved}\n---\n${loaded}")
endif()
