# Two runners play one network game at the mahjong table over the ad hoc link.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> [-DSEED=<n> -DRON_SEAT=<seat>] [-DLATE=<id> -DSKEW=<frames>]
#         -P tilehall_net_game.cmake
#
# Peer 0 opens the table as host {130, 1, 0, 0}, peer 1 as guest
# {130, 2, 0, 0}, both from the prepared evening and each with its own
# scripted pad (CIRCLE, CIRCLE, CROSS every ten frames); the host plays the
# two computer seats and relays their moves. SEED moves the host's clock,
# which deals. Checked: both runners settle
# the game and ask for the parlour {131, kind}, every hand ends with the same
# scores on both, the final scores are the same on both and sum to 0, the
# points and the sticks left add up to four times the starting points, and
# neither runner's parlour points moved (a network game pays none). Every
# move crosses the link: the moves the host sends (its own seat's and the
# computer seats') are the moves the guest takes, in the same order, and the
# guest's are the host's. With RON_SEAT, a hand is won by that seat on a
# discard, and the winning answer crossed the link: the runner that decides
# the seat sent it and the other took it, the last move before the hand's
# end on both. With SKEW, runner LATE (1 when not given) is the slower
# player: each of its answers, on the end-of-hand and end-of-game screens
# too, comes SKEW frames after its last, and the other waits for it.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TableRoad.cmake)
foreach(v HOSTCORE DISC OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "tilehall_net_game.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

table_road_write_pad(${OUT}/net.pad)
set(pad0 ${OUT}/net.pad)
set(pad1 ${OUT}/net.pad)
if(SKEW)
  if(NOT DEFINED LATE)
    set(LATE 1)
  endif()
  table_road_write_pad(${OUT}/late.pad LATE ${SKEW})
  set(pad${LATE} ${OUT}/late.pad)
endif()

# Both at once: a pipeline runs its commands together. The first runner
# writes its output to a file, so the pipe between them stays empty.
# The rule scene the game hands back to is where each run ends: its request
# is the run's last word, so the traces keep the scenes' events alone.
if(NOT DEFINED SEED)
  set(SEED 1)
endif()
set(common --disc ${DISC} --frames 40000 --load ${DISC}/prepared/evening_in_town.sav
           --stop-at 131 --seed ${SEED})
road_link_token()
execute_process(
  COMMAND sh -c "exec \"$0\" \"$@\" > '${OUT}/net_0.out'" ${HOSTCORE} --scene 130 1 0 0 ${common} --pad ${pad0}
          --trace-events ${OUT}/net_0.jsonl --records-out ${OUT}/net_0.json --adhoc 0:1:@${OUT}/net
  COMMAND ${HOSTCORE} --scene 130 2 0 0 ${common} --pad ${pad1} --trace-events ${OUT}/net_1.jsonl --records-out ${OUT}/net_1.json
          --adhoc 1:0:@${OUT}/net
  RESULTS_VARIABLE codes OUTPUT_VARIABLE out1 ERROR_VARIABLE console TIMEOUT 300)
file(READ ${OUT}/net_0.out out0)
if(NOT codes STREQUAL "0;0")
  message(FATAL_ERROR "the runners exited with ${codes}:\n${out0}\n${out1}\n${console}")
endif()
foreach(peer 0 1)
  math(EXPR kind "${peer} + 1")
  if(NOT out${peer} MATCHES "scene 131 args ${kind} 0 0: the run stops here\nend: [0-9]+ frames, 1 scenes, stopped at the request for scene 131")
    message(FATAL_ERROR "peer ${peer}: the game did not end with the request for scene 131:\n${out${peer}}")
  endif()
  # The settlement, then (the run's end above) the request for the parlour.
  table_road_events(${OUT}/net_${peer}.jsonl "\"op\":\"(GameMain::HandEnd|GameMain::GameEnd|GameMain::Points)\"" events_${peer})
  # The moves this runner sent and took, without their frames.
  foreach(way Send Take)
    table_road_events(${OUT}/net_${peer}.jsonl "\"op\":\"GameMain::${way}Move\"" moves)
    list(TRANSFORM moves REPLACE "^.*\"args\":" "")
    set(${way}_${peer} "${moves}")
  endforeach()
  road_expect_in_order(events_${peer} "peer ${peer}'s"
    "\"op\":\"GameMain::HandEnd\""
    "\"op\":\"GameMain::GameEnd\""
    "\"op\":\"GameMain::Points\"")
  # The results without their frames: the runners may reach them a frame apart.
  set(results_${peer})
  foreach(e ${events_${peer}})
    if(e MATCHES "\"op\":\"(GameMain::[A-Za-z]+)\",\"args\":(\\[[-0-9,]*\\])")
      list(APPEND results_${peer} "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
    endif()
  endforeach()
endforeach()
if(NOT results_0 STREQUAL results_1)
  string(REPLACE ";" "\n" a "${results_0}")
  string(REPLACE ";" "\n" b "${results_1}")
  message(FATAL_ERROR "the runners' games differ:\nhost:\n${a}\nguest:\n${b}")
endif()
table_road_check_settlement("the network game" "${events_0}")
# Each side's moves reached the other whole and in order. A slower player
# answers otherwise, and its game may end sooner.
set(least_moves 100)
if(SKEW)
  set(least_moves 50)
endif()
foreach(from_to "0;1" "1;0")
  list(GET from_to 0 from)
  list(GET from_to 1 to)
  list(LENGTH Send_${from} sent)
  if(sent LESS least_moves OR NOT Send_${from} STREQUAL Take_${to})
    list(LENGTH Take_${to} taken)
    message(FATAL_ERROR "peer ${from} sent ${sent} moves, peer ${to} took ${taken} others or in another order")
  endif()
endforeach()
if(DEFINED RON_SEAT)
  # A hand won on a discard (mode 1) in which the seat's points rose.
  math(EXPR column "${RON_SEAT} + 2")
  set(won "")
  set(previous 25000)
  foreach(e ${events_0})
    if(e MATCHES "GameMain::HandEnd\",\"args\":\\[(.*)\\]")
      string(REPLACE "," ";" a "${CMAKE_MATCH_1}")
      list(GET a 0 mode)
      list(GET a ${column} points)
      if(mode EQUAL 1 AND points GREATER previous)
        set(won "${e}")
        break()
      endif()
      set(previous ${points})
    endif()
  endforeach()
  if(NOT won)
    message(FATAL_ERROR "seat ${RON_SEAT} won no hand on a discard:\n${results_0}")
  endif()
  # The winning answer (1) is the last move before the hand's end on both
  # runners: one decided and sent it, the other took it from the link.
  string(REGEX MATCH "^{\"frame\":([0-9]+)" at "${won}")
  set(end_frame ${CMAKE_MATCH_1})
  set(ways "")
  foreach(peer 0 1)
    table_road_events(${OUT}/net_${peer}.jsonl "\"op\":\"GameMain::(Send|Take)Move\"" moves)
    set(last "")
    foreach(m ${moves})
      string(REGEX MATCH "^{\"frame\":([0-9]+)" at "${m}")
      if(CMAKE_MATCH_1 GREATER end_frame)
        break()
      endif()
      set(last "${m}")
    endforeach()
    if(NOT last MATCHES "GameMain::(Send|Take)Move\",\"args\":\\[${RON_SEAT},1\\]")
      message(FATAL_ERROR "peer ${peer}: the last move before ${won} is not seat ${RON_SEAT}'s win: ${last}")
    endif()
    list(APPEND ways ${CMAKE_MATCH_1})
  endforeach()
  list(SORT ways)
  if(NOT ways STREQUAL "Send;Take")
    message(FATAL_ERROR "the winning answer did not cross the link (${ways})")
  endif()
endif()

# A real settlement: the final scores are not all 0.
string(REGEX MATCH "GameMain::GameEnd \\[(-?[0-9]+),(-?[0-9]+),(-?[0-9]+),(-?[0-9]+)\\]" end "${results_0}")
if(NOT end OR (CMAKE_MATCH_1 EQUAL 0 AND CMAKE_MATCH_2 EQUAL 0 AND CMAKE_MATCH_3 EQUAL 0))
  message(FATAL_ERROR "the game settled no scores: ${results_0}")
endif()
# The parlour points (statistics word 273) stay as the prepared game left them.
foreach(peer 0 1)
  file(READ ${OUT}/net_${peer}.json records)
  if(NOT records MATCHES "\"mahjong_points\": 30000[,\n}]")
    message(FATAL_ERROR "peer ${peer}: a network game moved the parlour points")
  endif()
endforeach()
if(console MATCHES "err!!|error:|malformed")
  message(FATAL_ERROR "a runner reported a fault:\n${console}")
endif()
