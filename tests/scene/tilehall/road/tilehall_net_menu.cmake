# Two runners meet in the parlour's network menu and sit down at one table.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DSRC=<dir> [-DLATE=<id> -DSKEW=<frames>]
#         -P tilehall_net_menu.cmake
#
# Peer 0 opens the network menu as host {138, 1, 0, 0}, peer 1 as guest
# {138, 2, 0, 0}, both from the prepared evening over the ad hoc link, each
# with its own pad (net_menu_host.pad, net_menu_guest.pad). The menu waits
# for both members, both take "卓に座る" to the rule scene {131, kind}; the
# guest waits while the host picks "半荘ノーマル" on the first rate page and
# proposes it; the guest is asked about the host's table and answers "はい";
# both then ask for the table {130, kind}, where each run stops. Checked
# from the traces: the scene order, the guest told whose choice it waits
# for, the same proposal shown on both; from the records: both consoles
# saved the proposed table as their rule set (pattern 4). With SKEW, peer
# LATE (1 when not given) presses everything SKEW frames after its pad says.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TableRoad.cmake)
foreach(v HOSTCORE DISC OUT SRC)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "tilehall_net_menu.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
set(pad0 ${SRC}/net_menu_host.pad)
set(pad1 ${SRC}/net_menu_guest.pad)
road_late_runner(pad0 pad1)

# Both at once: a pipeline runs its commands together; the first runner
# writes its output to a file, so the pipe between them stays empty.
set(common --disc ${DISC} --frames 3000 --load ${DISC}/prepared/evening_in_town.sav --stop-at 130)
road_link_token()
execute_process(
  COMMAND sh -c "exec \"$0\" \"$@\" > '${OUT}/menu_0.out'" ${HOSTCORE} --scene 138 1 0 0 ${common}
          --pad ${pad0} --trace ${OUT}/menu_0.jsonl --records-out ${OUT}/menu_0.json
          --adhoc 0:1:@${OUT}/menu
  COMMAND ${HOSTCORE} --scene 138 2 0 0 ${common} --pad ${pad1} --trace ${OUT}/menu_1.jsonl
          --records-out ${OUT}/menu_1.json --adhoc 1:0:@${OUT}/menu
  RESULTS_VARIABLE codes OUTPUT_VARIABLE out1 ERROR_VARIABLE console TIMEOUT 120)
file(READ ${OUT}/menu_0.out out0)
if(NOT codes STREQUAL "0;0")
  message(FATAL_ERROR "the runners exited with ${codes}:\n${out0}\n${out1}\n${console}")
endif()

set(proposal "中レートの半荘ノーマルで遊びますか？")
foreach(peer 0 1)
  math(EXPR kind "${peer} + 1")
  if(NOT out${peer} MATCHES "scene 138 \\(tilehall\\) args ${kind} 0 0\nscene 131 \\(tilehall\\) args ${kind} 0 0\nscene 130 args ${kind} 0 0: the run stops here\nend: [0-9]+ frames, 2 scenes, stopped at the request for scene 130")
    message(FATAL_ERROR "peer ${peer}: the network menu did not lead through the rule scene to the table:\n${out${peer}}")
  endif()
  table_road_events(${OUT}/menu_${peer}.jsonl
    "\"op\":\"SceneManager::PushScene\"|DrawTextPlain\",\"args\":\\[\"(メンバーの情報を取得しています|あなたがルールを選択してください|PEER0さんが|${proposal}|メンバーの返答を待っています)\"" events)
  file(REMOVE ${OUT}/menu_${peer}.jsonl)
  # The host is told to choose, the guest whose choice it waits for.
  if(peer EQUAL 0)
    set(told "あなたがルールを選択してください")
  else()
    set(told "PEER0さんが")
  endif()
  # An unpaired bracket would join the list's entries: "." stands for it.
  road_expect_in_order(events "peer ${peer}'s"
    "\"args\":.\"メンバーの情報を取得しています\""
    "\"op\":\"SceneManager::PushScene\",\"args\":\\[131,${kind},0,0\\]"
    "\"args\":.\"${told}\""
    "\"args\":.\"${proposal}\""
    "\"args\":.\"メンバーの返答を待っています\""
    "\"op\":\"SceneManager::PushScene\",\"args\":\\[130,${kind},0,0\\]")
  file(READ ${OUT}/menu_${peer}.json records)
  table_road_word("${records}" 1588 pattern)  # the saved rule set's pattern
  if(NOT pattern EQUAL 4)
    message(FATAL_ERROR "peer ${peer}: the saved rule set is pattern ${pattern}, not the proposed 4")
  endif()
endforeach()
if(console MATCHES "err!!|error:|malformed")
  message(FATAL_ERROR "a runner reported a fault:\n${console}")
endif()
