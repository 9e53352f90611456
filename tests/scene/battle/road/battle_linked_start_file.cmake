# Two linked runners asked to open the battle on a start file that sets up a
# fight for one machine: each refuses at once (exit 2, the start file named)
# and plays nothing, instead of fighting alone and then waiting at the
# fight's end for a word the other never sends.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DSRC=<dir> -DOUT=<dir> -P battle_linked_start_file.cmake
#
# Cases: the sample disc's own start file (<adhoc>0</adhoc>), and the linked
# duel's start file without its <adhoc> line (a file that does not ask says no).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(battle_linked_start_file.cmake HOSTCORE DISC SRC OUT)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

file(READ ${SRC}/duel_start_info.xml duel_text)
string(REGEX REPLACE "[ ]*<adhoc>1</adhoc>\n" "" unasked_text "${duel_text}")
if(unasked_text STREQUAL duel_text)
  message(FATAL_ERROR "the duel's start file has no <adhoc>1</adhoc> line to leave out")
endif()
file(WRITE ${OUT}/unasked_start_info.xml "${unasked_text}")

foreach(case "disc" "unasked")
  set(start)
  if(case STREQUAL "unasked")
    set(start --disc-file config/start_info.xml=${OUT}/unasked_start_info.xml)
  endif()
  set(common --disc ${DISC} ${start} --scene 2 --frames 3000 --verbose)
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
    if(NOT err MATCHES "hostcore: --adhoc: the fight of the start file config/start_info.xml is for one machine")
      message(FATAL_ERROR "${case}: runner ${id} did not say why it refused:\n${err}")
    endif()
    if(NOT out STREQUAL "")
      message(FATAL_ERROR "${case}: runner ${id} played before it refused:\n${out}")
    endif()
  endforeach()
endforeach()
