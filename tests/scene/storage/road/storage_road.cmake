# The save/load scene on the sample disc: each run opens it as a scene of its
# own (--scene 151 KIND FLAG) with the town queued behind it, and stops at
# the town's request.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P storage_road.cmake
#
# A save (kind 0) from the sample evening writes the game to the save
# folder; a load (kind 1) in a new game reads it back, so the records are the
# evening's (a load from an empty folder leaves the new game's); a save in
# game phase 3 (kind 2) writes again and gives the game back its own phase.
# Each run starts one dialog operation and ends the scene once, with
# transition 3.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(storage_road.cmake HOSTCORE DISC OUT)
file(REMOVE_RECURSE ${OUT}/save ${OUT}/empty)
file(MAKE_DIRECTORY ${OUT}/save ${OUT}/empty)
set(calls SaveDataDialog::StartSave,SaveDataDialog::StartAutoSave,SaveDataDialog::StartLoad,SceneManager::EndScene)

# storage_run(<name> <kind> <save folder> [hostcore arguments...]): one run
# that must end the scene once and go on to the town; its events in `events`.
function(storage_run name kind folder)
  road_run(${HOSTCORE} --disc ${DISC} --scene 151 ${kind} 0 --frames 200 --save ${folder} --then 1 0 0 0
           --stop-at 1 ${ARGN} --trace-events ${OUT}/${name}.jsonl --trace-calls ${calls}
           --records-out ${OUT}/${name}.json)
  if(NOT out MATCHES "stopped at the request for scene 1")
    message(FATAL_ERROR "the ${name} did not go on to the town:\n${out}")
  endif()
  file(STRINGS ${OUT}/${name}.jsonl found REGEX "\"op\":\"(SaveDataDialog::[A-Za-z]+|SceneManager::EndScene)\"")
  road_expect_one_end(found "the ${name}'s")
  set(events "${found}" PARENT_SCOPE)
endfunction()

storage_run(save 0 ${OUT}/save --load ${DISC}/prepared/evening_in_town.sav)
road_expect_in_order(events "the save's" "StartSave\",\"args\":\\[0\\]" "Saved\"" "EndScene\",\"args\":\\[3\\]")
if(NOT EXISTS ${OUT}/save/GAMEDATA.SAV)
  message(FATAL_ERROR "the save wrote nothing to the save folder")
endif()

storage_run(load 1 ${OUT}/save)
road_expect_in_order(events "the load's" "StartLoad\"" "EndScene\",\"args\":\\[3\\]")
storage_run(nothing 1 ${OUT}/empty)
file(READ ${OUT}/save.json saved)
file(READ ${OUT}/load.json loaded)
file(READ ${OUT}/nothing.json fresh)
foreach(path "PlayerData;money" "SystemData;game_phase")
  string(JSON want GET "${saved}" ${path})
  string(JSON got GET "${loaded}" ${path})
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "the load gave ${path} ${got}, the saved game holds ${want}")
  endif()
endforeach()
string(JSON none GET "${fresh}" PlayerData money)
string(JSON want GET "${saved}" PlayerData money)
if(none STREQUAL want)
  message(FATAL_ERROR "a load from an empty folder gave the saved money too (${none}): the load proves nothing")
endif()

file(REMOVE ${OUT}/save/GAMEDATA.SAV)
storage_run(phase_save 2 ${OUT}/save --load ${DISC}/prepared/evening_in_town.sav)
road_expect_in_order(events "the phase-3 save's" "StartSave\",\"args\":\\[0\\]" "Saved\"" "EndScene\",\"args\":\\[3\\]")
file(READ ${OUT}/phase_save.json after)
string(JSON phase GET "${after}" SystemData game_phase)
string(JSON want GET "${saved}" SystemData game_phase)
if(NOT EXISTS ${OUT}/save/GAMEDATA.SAV OR NOT phase STREQUAL want)
  message(FATAL_ERROR "the phase-3 save wrote no save or left the game phase ${phase}, not ${want}")
endif()
