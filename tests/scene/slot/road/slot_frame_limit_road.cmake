# A run's frame limit holds through the slot simulator's hand-over.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P slot_frame_limit_road.cmake
#
# Without a pad script the visit waits for a player who never comes: the
# simulator stops at the frames the run has left, module 1 writes its
# results back, and the game's return boot takes the records and ends the
# run there (exit 0), saying where it stopped and where the game would have
# resumed; its summary counts the scenes of the whole run, the slot scene
# before the hand-over too. With a pad script the visit ends where the script is used up and
# the game goes on to its frame limit.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "slot_frame_limit_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/idle/tmp ${OUT}/padded/tmp)

road_run(${CMAKE_COMMAND} -E env --unset=HS_REELSIM_PAD TMPDIR=${OUT}/idle/tmp
         ${HOSTCORE} --disc ${DISC} --scene 150 --then 1 0 0 0 --frames 300 --records-out ${OUT}/idle/records.json)
string(REPLACE "\n" ";" lines "${out}")
road_expect_in_order(lines "the idle visit's"
  "^scene 150 \\(slot\\) args 0 0 0"
  "^hand-over: the game starts the slot simulator"
  "^reelsim: stopped at the run's frame limit after [0-9]+ frames in module 1 \\([^)]+\\)$"
  "^slot simulator: visit of [0-9]+ frames"
  "^return boot: the game resumes at scene 1$"
  "^end: 300 frames, 1 scenes, stopped at the frame limit in the slot simulator \\(the visit had not ended\\)$"
  "^pending: 1 \\(0 0 0\\)$")
# The game's frames before the hand-over and the visit's make the limit.
string(REGEX MATCH "after ([0-9]+) frames in module" unused "${out}")
if(CMAKE_MATCH_1 LESS 250 OR CMAKE_MATCH_1 GREATER 299)
  message(FATAL_ERROR "the visit ran ${CMAKE_MATCH_1} of the run's 300 frames")
endif()
if(NOT EXISTS ${OUT}/idle/records.json.return)
  message(FATAL_ERROR "the run wrote no records at its end")
endif()
slot_handover_clean("${out}" ${OUT}/idle/tmp)

# Ten frames of released pad: the visit ends there, the town runs to the limit.
file(WRITE ${OUT}/padded/idle.pad "0 *10\n")
road_run(${CMAKE_COMMAND} -E env TMPDIR=${OUT}/padded/tmp HS_REELSIM_PAD=${OUT}/padded/idle.pad
         ${HOSTCORE} --disc ${DISC} --scene 150 --then 1 0 0 0 --frames 300)
string(REPLACE "\n" ";" lines "${out}")
road_expect_in_order(lines "the scripted visit's"
  "^hand-over: the game starts the slot simulator"
  "^reelsim: pad script used up in module 1 \\([^)]+\\)$"
  "^return boot: the game resumes at scene 1$"
  "^scene 1 \\(city\\) args 0 0 0$"
  "^end: 300 frames, 2 scenes, stopped at the frame limit \\(the scene had not ended\\)$")
slot_handover_clean("${out}" ${OUT}/padded/tmp)
