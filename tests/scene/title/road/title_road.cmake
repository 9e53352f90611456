# The sample disc's title road, checked by where it leads.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P title_road.cmake
#
# hostcore --scene 0 boots through the logo state (the notices, the one-time
# save-data task, the timeline), the press-START title and its new game (the
# game is saved into the save directory), the main menu's story item and its
# difficulty page, and requests the prologue (scene 9): a new game's chapter
# opens the opening sequence (state 4), which ends the prologue with
# transition 3, and the chapter goes on in the town (the run stops at its
# request). A second run of the same road writes the same trace, byte for
# byte, and the same digest of every host call and event.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "title_road.cmake: -D${v}= is required")
  endif()
endforeach()
# Runs the road from an empty save directory, its trace into ${OUT}/<name>.jsonl.
function(run_road name)
  file(REMOVE_RECURSE ${OUT}/save)
  file(MAKE_DIRECTORY ${OUT}/save)
  execute_process(COMMAND ${HOSTCORE} --disc ${DISC} --scene 0 --frames 3000 --pad ${PAD} --save ${OUT}/save --stop-at 1
                          --trace-events ${OUT}/${name}.jsonl --trace-digest ${OUT}/${name}.digest
         --trace-calls SceneManager::AppendScene,SceneManager::EndScene,SystemData::SetGamePhase,MessageWindow::OpenMessage
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE console)
  set(rc ${rc} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(console "${console}" PARENT_SCOPE)
endfunction()

run_road(title_road_again)
file(SHA256 ${OUT}/title_road_again.jsonl again)
run_road(title_road)
file(SHA256 ${OUT}/title_road.jsonl first)
if(NOT first STREQUAL again)
  message(FATAL_ERROR "the same road wrote two different traces: ${OUT}/title_road.jsonl, ${OUT}/title_road_again.jsonl")
endif()
road_same_digest("the title road" ${OUT}/title_road.digest ${OUT}/title_road_again.digest)
# The boot notice about saving names the medium in general words.
file(STRINGS ${OUT}/title_road.jsonl notices REGEX "\"op\":\"MessageWindow::OpenMessage\"")
if(NOT notices MATCHES "Progress is saved to the memory card")
  message(FATAL_ERROR "the logo's saving notice is not the memory card's:\n${notices}")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "hostcore exited with ${rc}:\n${out}\n${console}")
endif()
if(out MATCHES "error:")
  message(FATAL_ERROR "the run reported a fault:\n${out}")
endif()
if(NOT out MATCHES "scene 9 \\(prologue\\) args 0 0 0\nscene 1 args 0 0 0: the run stops here\nend: [0-9]+ frames, 2 scenes, stopped at the request for scene 1")
  message(FATAL_ERROR "the title did not lead through the prologue:\n${out}")
endif()
if(NOT EXISTS ${OUT}/save/GAMEDATA.SAV)
  message(FATAL_ERROR "the new game was not saved into the save directory")
endif()

# The states reached and the requests made, in the order they came.
file(STRINGS ${OUT}/title_road.jsonl events
     REGEX "\"op\":\"(TitleStateManager::ChangeState|SceneManager::AppendScene|SceneManager::EndScene|SaveDataDialog::Saved|SystemData|ScenePrologue::State)")
set(expected
  "\"op\":\"TitleStateManager::ChangeState\",\"args\":\\[0,0,0,1\\]"
  "\"op\":\"TitleStateManager::ChangeState\",\"args\":\\[1,0,0,1\\]"
  "\"op\":\"SaveDataDialog::Saved\",\"args\":\\[1\\]"
  "\"op\":\"TitleStateManager::ChangeState\",\"args\":\\[2,0,0,1\\]"
  "\"op\":\"SceneManager::AppendScene\",\"args\":\\[9,0,0,0\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]"
  "\"op\":\"ScenePrologue::State\",\"args\":\\[4\\]"
  "\"op\":\"ScenePrologue::State\",\"args\":\\[5\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
road_expect_in_order(events "the title's" ${expected})
