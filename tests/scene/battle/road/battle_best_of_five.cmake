# An ad hoc best-of-five duel between two runners (the kneel-and-beg road's
# start file, SRC/beg_start_info.xml, with its ad hoc mode set to 0, written
# to OUT; SRC/bo5_peer0.pad dashes in and kicks until a blow lands and
# attacks again once peer 1's answer is over, SRC/bo5_peer1.pad answers
# each blow it takes with one kick, and both tap CIRCLE through each
# round's result): on both machines alike
# - the render holder's object is made as the battle is set up (the match's
#   closing animation);
# - peer 0's fighter takes three rounds; after each of the first two the
#   round's result (100) and the next round (101, then the flow again from
#   1); after the third the match is over (102): the holder's animation
#   starts (RenderObject::SetValue 2 in that frame), the shared effect and
#   the camera rig (103, 104), the wait for the animation (105), the team
#   progress screen (106, 107) and the end (999);
# - every layout the battle's screens ask for is built from the ad hoc 2D
#   pack (each BattleResource2D::LoadLayout is followed by a CSE::Load of a
#   non-empty entry), among them the result stamp, the round result and the
#   team progress.
# The same match is played again with peer 1 closing each round's result 8
# frames after peer 0 (its CIRCLE taps on the result start later, SKEW):
# both machines still start each next round, and lock its random, in the
# same frame, so their fights agree frame by frame (the same fighter states
# and round results on both) and the match has one outcome.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TwoRunners.cmake)
road_require(battle_best_of_five HOSTCORE DISC OUT SRC)
file(MAKE_DIRECTORY ${OUT})
file(READ ${SRC}/beg_start_info.xml start)
string(REPLACE "<adhoc_mode>2</adhoc_mode>" "<adhoc_mode>0</adhoc_mode>" start "${start}")
file(WRITE ${OUT}/bo5_start_info.xml "${start}")
# The match's checks on the runs of pair `name`.
function(bo5_check name)
  set(round "\"op\":\"BattleFlow::Result\",\"args\":..won\",")
  foreach(peer 0 1)
    file(STRINGS ${OUT}/${name}_${peer}.jsonl events_${peer}
         REGEX "\"op\":\"(BattleFlow::State|BattleFlow::Result|ObjectManager::CreateRenderObject|RenderObject::SetValue)\"")
    road_expect_in_order(events_${peer} "peer ${peer}'s"
      "\"op\":\"ObjectManager::CreateRenderObject\""
      "${round}" "\"args\":.100." "\"args\":.101."
      "${round}" "\"args\":.100." "\"args\":.101."
      "${round}" "\"args\":.100." "\"args\":.102." "\"op\":\"RenderObject::SetValue\",\"args\":.2."
      "\"args\":.103." "\"args\":.104." "\"args\":.105." "\"args\":.106." "\"args\":.107." "\"args\":.999.")
    set(results ${events_${peer}})
    list(FILTER results INCLUDE REGEX "BattleFlow::Result")
    list(LENGTH results n)
    if(NOT n EQUAL 3)
      message(FATAL_ERROR "${name}: peer ${peer} saw ${n} rounds decided, not 3: ${results}")
    endif()
    set(flow_${peer} ${events_${peer}})
    list(FILTER flow_${peer} INCLUDE REGEX "BattleFlow::State\",\"args\":.1[0-9][0-9].")
    list(TRANSFORM flow_${peer} REPLACE "^{\"frame\":[0-9]+," "")
  endforeach()
  if(NOT flow_0 STREQUAL flow_1)
    message(FATAL_ERROR "${name}: the two machines took different match states: ${flow_0} / ${flow_1}")
  endif()
  # The network screens' layouts: the result stamp, the round result, the
  # team progress (their keys as the trace writes them).
  foreach(peer 0 1)
    file(STRINGS ${OUT}/${name}_${peer}.jsonl layouts REGEX "\"op\":\"(BattleResource2D::LoadLayout|CSE::Load)\"")
    set(asked)
    set(key)
    foreach(line IN LISTS layouts)
      if(line MATCHES "LoadLayout\",\"args\":\\[([0-9]+)\\]")
        if(key)
          message(FATAL_ERROR "${name}: peer ${peer}: layout ${key} was not built (no CSE::Load after it)")
        endif()
        set(key ${CMAKE_MATCH_1})
        list(APPEND asked ${key})
      elseif(key)
        if(NOT line MATCHES "\"args\":\\[\"#[0-9]+\",[1-9]")
          message(FATAL_ERROR "${name}: peer ${peer}: layout ${key} was built from an empty entry: ${line}")
        endif()
        set(key)
      endif()
    endforeach()
    if(key)
      message(FATAL_ERROR "${name}: peer ${peer}: layout ${key} was not built (no CSE::Load after it)")
    endif()
    foreach(want 491359205 1360385135 191934265)
      list(FIND asked ${want} at)
      if(at LESS 0)
        message(FATAL_ERROR "${name}: peer ${peer}: the screens never asked for layout ${want}: ${asked}")
      endif()
    endforeach()
  endforeach()
  # One match on both machines: each round starts (the intro, which locks
  # the battle random) in the same frame and the fights agree frame by frame.
  foreach(peer 0 1)
    road_trace_lines(lines_${peer} ${OUT}/${name}_${peer}.jsonl
                     "\"op\":\"(BattleFlow::State\",\"args\":.3[]]|BattleFlow::Result\"|BattleFighterManager::FighterState\")")
    road_pick(starts_${peer} lines_${peer} "BattleFlow::State")
    road_pick(fight_${peer} lines_${peer} "BattleFlow::Result|BattleFighterManager::FighterState")
    list(LENGTH fight_${peer} n_${peer})
    string(SHA256 digest_${peer} "${fight_${peer}}")
  endforeach()
  list(LENGTH starts_0 n)
  if(NOT n EQUAL 3 OR NOT starts_0 STREQUAL starts_1)
    string(REGEX MATCHALL "\"frame\":[0-9]+" at_0 "${starts_0}")
    string(REGEX MATCHALL "\"frame\":[0-9]+" at_1 "${starts_1}")
    message(FATAL_ERROR "${name}: the machines started the rounds (the intro, the random locked) in different "
                        "frames: peer 0 ${at_0}, peer 1 ${at_1}")
  endif()
  if(n_0 LESS 1000 OR NOT digest_0 STREQUAL digest_1)
    message(FATAL_ERROR "${name}: the machines' fights differ (${n_0} and ${n_1} fighter states and results, "
                        "digests ${digest_0}, ${digest_1}): ${OUT}/${name}_0.jsonl, ${OUT}/${name}_1.jsonl")
  endif()
endfunction()

two_runners_run(bo5 ${OUT}/bo5_start_info.xml ${SRC}/bo5_peer0.pad ${SRC}/bo5_peer1.pad APART FRAMES 6000
                CALLS ObjectManager::CreateRenderObject,RenderObject::SetValue,CSE::Load)
bo5_check(bo5)

# The skewed pair: peer 1's taps on each round's result (flow state 101)
# start 30 frames later.
set(SKEW 30)
road_late_pad(${SRC}/bo5_peer1.pad ${OUT}/bo5_peer1_late.pad ${SKEW} AFTER "on BattleFlow::State 101$")
file(STRINGS ${OUT}/bo5_peer1_late.pad results REGEX "on BattleFlow::State 101$")
list(LENGTH results shifted)
if(NOT shifted EQUAL 5)
  message(FATAL_ERROR "bo5_peer1.pad no longer taps CIRCLE on each of five round results (${shifted} found)")
endif()
two_runners_run(bo5late ${OUT}/bo5_start_info.xml ${SRC}/bo5_peer0.pad ${OUT}/bo5_peer1_late.pad APART FRAMES 6000
                CALLS ObjectManager::CreateRenderObject,RenderObject::SetValue,CSE::Load)
bo5_check(bo5late)
