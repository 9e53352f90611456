# Two linked runners asked to play a start file's fight for one machine:
# each refuses it (exit 2, saying which fight) and plays no fight, instead of
# fighting alone and then waiting at the fight's end for a word the other
# never sends. However the battle is reached, the refusal is the same. A
# fight the game set up for one machine is the game's: each fights it alone.
#
#   cmake -DHOSTCORE=<exe> -DSAVEGAME=<exe> -DDISC=<dir> -DSRC=<dir> -DOUT=<dir> -P battle_linked_start_file.cmake
#
# Cases (name, then the scene and the runners' own arguments):
# - disc: the battle opened first on the sample disc's own start file
#   (<adhoc>0</adhoc>): refused before the runners link, with nothing played;
# - unasked: the linked duel's start file without its <adhoc> line (a file
#   that does not ask says no), likewise;
# - then: the battle queued behind a movie (--then 2) on the disc's start
#   file: the movie plays, the battle's request is refused;
# - set_up: a game whose battle set-up record holds a fight for one machine
#   (request valid, ad hoc byte 0), with the linked duel's start file given:
#   the fight the game set up is the battle's, and each runner fights it
#   alone (exit 0): no word of the fight goes to the other, no input is
#   exchanged, and the fight is in play (flow state 5) on both.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(battle_linked_start_file.cmake HOSTCORE SAVEGAME DISC SRC OUT)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

file(READ ${SRC}/duel_start_info.xml duel_text)
string(REGEX REPLACE "[ ]*<adhoc>1</adhoc>\n" "" unasked_text "${duel_text}")
if(unasked_text STREQUAL duel_text)
  message(FATAL_ERROR "the duel's start file has no <adhoc>1</adhoc> line to leave out")
endif()
file(WRITE ${OUT}/unasked_start_info.xml "${unasked_text}")
file(WRITE ${OUT}/one_machine.txt "# A street fight the game set up for one machine.\nBattleSetup@0:u8 = 1\nBattleSetup.battle_id = 11000\n")
execute_process(COMMAND ${SAVEGAME} ${OUT}/one_machine.txt ${OUT}/one_machine.sav RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "savegame could not make the game with a fight for one machine")
endif()

set(start_file_refused "hostcore: --adhoc: the fight of the start file config/start_info.xml is for one machine")
foreach(case "disc" "unasked" "then")
  set(run --scene 2)
  set(played "")
  set(why "${start_file_refused}")
  if(case STREQUAL "unasked")
    list(APPEND run --disc-file config/start_info.xml=${OUT}/unasked_start_info.xml)
  elseif(case STREQUAL "then")
    # A movie number the list lacks: the movie scene ends at once.
    set(run --scene 200 150 --then 2)
    set(played "^scene 200 \\(movie\\) args 150 0 0\n(.*\n)?scene 2 args 0 0 0: refused\n")
  elseif(case STREQUAL "set_up")
    list(APPEND run --load ${OUT}/one_machine.sav --disc-file config/start_info.xml=${SRC}/duel_start_info.xml)
    set(why "hostcore: --adhoc: the fight the game set up \\(battle 11000\\) is for one machine")
  endif()
  set(common --disc ${DISC} ${run} --frames 3000 --verbose)
  road_link_token()
  execute_process(
    COMMAND sh -c "exec \"$0\" \"$@\" > '${OUT}/${case}_0.out' 2> '${OUT}/${case}_0.err'" ${HOSTCORE} ${common}
            --adhoc 0:1:@${OUT}/${case}
    COMMAND sh -c "exec \"$0\" \"$@\" > '${OUT}/${case}_1.out' 2> '${OUT}/${case}_1.err'" ${HOSTCORE} ${common}
            --adhoc 1:0:@${OUT}/${case}
    RESULTS_VARIABLE codes TIMEOUT 120)
  foreach(id 0 1)
    file(READ ${OUT}/${case}_${id}.out out)
    file(READ ${OUT}/${case}_${id}.err err)
    if(NOT codes STREQUAL "2;2")
      message(FATAL_ERROR "${case}: the runners exited with ${codes} (want 2;2):\n${out}\n${err}")
    endif()
    if(NOT err MATCHES "${why}")
      message(FATAL_ERROR "${case}: runner ${id} did not say why it refused:\n${err}")
    endif()
    if(played STREQUAL "")
      if(NOT out STREQUAL "")
        message(FATAL_ERROR "${case}: runner ${id} played before it refused:\n${out}")
      endif()
    elseif(NOT out MATCHES "${played}" OR out MATCHES "\\(battle\\)")
      message(FATAL_ERROR "${case}: runner ${id} did not refuse the battle's request after the movie:\n${out}")
    endif()
  endforeach()
endforeach()

# The fight the game set up for one machine: fought alone on each side.
set(common --disc ${DISC} --scene 2 --frames 600 --verbose --load ${OUT}/one_machine.sav
    --disc-file config/start_info.xml=${SRC}/duel_start_info.xml --trace-calls AdhocSendMessage,AdhocSession::StartExchange)
road_link_token()
execute_process(
  COMMAND sh -c "exec \"$0\" \"$@\" > '${OUT}/set_up_0.out' 2> '${OUT}/set_up_0.err'" ${HOSTCORE} ${common}
          --trace-events ${OUT}/set_up_0.jsonl --adhoc 0:1:@${OUT}/set_up
  COMMAND sh -c "exec \"$0\" \"$@\" > '${OUT}/set_up_1.out' 2> '${OUT}/set_up_1.err'" ${HOSTCORE} ${common}
          --trace-events ${OUT}/set_up_1.jsonl --adhoc 1:0:@${OUT}/set_up
  RESULTS_VARIABLE codes TIMEOUT 120)
foreach(id 0 1)
  file(READ ${OUT}/set_up_${id}.out out)
  file(READ ${OUT}/set_up_${id}.err err)
  if(NOT codes STREQUAL "0;0" OR NOT out MATCHES "scene 2 \\(battle\\) args 0 0 0\n")
    message(FATAL_ERROR "set_up: the runners exited with ${codes} (want 0;0), runner ${id} did not fight:\n${out}\n${err}")
  endif()
  file(STRINGS ${OUT}/set_up_${id}.jsonl shared REGEX
    "\"op\":\"(AdhocSendMessage|AdhocSession::StartExchange|BattlePadInput::Exchanged)\"")
  file(STRINGS ${OUT}/set_up_${id}.jsonl fought REGEX "\"op\":\"BattleFlow::State\",\"args\":\\[5\\]")
  if(shared OR NOT fought)
    string(SUBSTRING "${shared}" 0 200 first)
    message(FATAL_ERROR "set_up: runner ${id} did not fight alone (in play: '${fought}'; shared: '${first}')")
  endif()
endforeach()
