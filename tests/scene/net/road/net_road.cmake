# The network mode's road on the sample disc.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DSRC=<dir> -DOUT=<dir> [-DLATE=<id> -DSKEW=<frames>]
#         -P net_road.cmake
#
# From the prepared ladder (team fights, four team members, a ladder of four
# rows) scene 1010 opens on the team page, then {1010, 5} and {1010, 4}
# queued behind it open the stage page and the ranking in place. Alone: the
# pad picks a team of five, stage index 9 and challenges ladder row 3; the
# team slots, the stage value (10) and the challenged row are read back, the
# fight is queued as {1010, 4} then {2}, and the run repeats its trace. Two
# runners linked by the ad hoc transport (ids 0 and 1) then do the same:
# the leader's pad chooses; both write the same stage, both players' teams
# and the leader's seed, and queue the same fight; the follower's own
# presses on the followed screens move nothing. Linked again, both open on
# the ranking after a won fight (network_rematch): the trail, the win
# settled, the banner while the machines settle, then the leader declines
# and both leave for the town.
#
# A second run starts both runners at the title's network entry (the lobby,
# --scene 0 1000), each from its own player (AKIRA, MIKI): runner 0 hosts a
# room, runner 1 finds it over the link and joins, the profiles cross, the
# host starts the hand-over and both hand over to scene 1010. Each side's
# records hold its player number and both players' names.
#
# With SKEW, linked runner LATE (1 when not given) presses everything SKEW
# frames after its pad says: the other waits for its people and both end
# the same.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(net_road.cmake HOSTCORE DISC SRC OUT)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
if(NOT DEFINED LATE)
  set(LATE 1)
endif()
# linked_pad(<var> <pad> <id>): the pad of linked runner <id>, late when it is LATE.
function(linked_pad var pad id)
  set(path ${SRC}/${pad})
  if(SKEW AND id EQUAL LATE)
    road_late_pad(${path} ${OUT}/late_${pad} ${SKEW})
    set(path ${OUT}/late_${pad})
  endif()
  set(${var} ${path} PARENT_SCOPE)
endfunction()

set(common --disc ${DISC} --scene 1010 1 0 0 --load ${DISC}/prepared/network_ladder.sav --then 1010 5 0 0
    --then 1010 4 0 0 --stop-at 2 --frames 3000)
set(ops "SceneManager::(PushScene|EndScene)|NetPlayerData::SetTeamSlot[A-Za-z]*|BattleRequest::Setup")

foreach(take a b)
  road_run(${HOSTCORE} ${common} --pad ${SRC}/leader.pad --trace ${OUT}/alone_${take}.jsonl
           --records-out ${OUT}/alone_${take}.json)
  if(NOT out MATCHES "stopped at the request for scene 2 \\(--stop-at\\)")
    message(FATAL_ERROR "alone: the run did not end at the fight:\n${out}")
  endif()
endforeach()
file(SHA256 ${OUT}/alone_a.jsonl a)
file(SHA256 ${OUT}/alone_b.jsonl b)
if(NOT a STREQUAL b)
  message(FATAL_ERROR "alone: the same run did not repeat its trace")
endif()
file(STRINGS ${OUT}/alone_a.jsonl events REGEX "\"op\":\"(${ops})\"")
road_expect_in_order(events "the lone run's"
  "\"op\":\"NetPlayerData::SetTeamSlotSelf\",\"args\":.0,0,"
  "\"op\":\"NetPlayerData::SetTeamSlotMember\",\"args\":.0,4,3,"
  "\"op\":\"BattleRequest::Setup\",\"args\":.40107,"
  "\"op\":\"SceneManager::PushScene\",\"args\":\\[1010,4,0,0\\]"
  "\"op\":\"SceneManager::PushScene\",\"args\":\\[2,0,0,0\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
# The team is stored + 2: the player's own character (-1) in slot 0, members 0..3 after it.
road_expect_records(${OUT}/alone_a.json "\"stage_value\": 10"
  "\"team_slots\": {\"0\": 1, \"1\": 2, \"2\": 3, \"3\": 4, \"4\": 5}" "\"challenge_row\": 3")
# What the pages drew on the way: the team list's first row in its columns
# (name, level label centred, level right-aligned, style), the player's name in the first team slot,
# the stage page's caption (team fights), the chosen stage's preview and its panel at the
# tab window's origin, then the ladder's first rank line.
file(STRINGS ${OUT}/alone_a.jsonl drawn REGEX "\"op\":\"(CSENode::SetText|GuideOverlay::SetPartText|DrawPanel|ListBox::DrawColumnText)\"")
road_expect_in_order(drawn "the lone run's drawn"
  "\"op\":\"ListBox::DrawColumnText\",\"args\":\\[\"#[0-9]+\",0,0,\"AKIRA\",[0-9]+,80,0\\]"
  "\"op\":\"ListBox::DrawColumnText\",\"args\":\\[\"#[0-9]+\",0,1,\"Lv\\.\",[0-9]+,48,1\\]"
  "\"op\":\"ListBox::DrawColumnText\",\"args\":\\[\"#[0-9]+\",0,2,\"[0-9]+\",[0-9]+,20,2\\]"
  "\"op\":\"ListBox::DrawColumnText\",\"args\":\\[\"#[0-9]+\",0,4,\"style [0-9]+\",[0-9]+,124,0\\]"
  "\"op\":\"CSENode::SetText\",\"args\":\\[\"#[0-9]+\",\"AKIRA\"\\]"
  "\"op\":\"GuideOverlay::SetPartText\",\"args\":\\[6,\"Choose the stage of the team fight.\"\\]"
  "\"op\":\"CSENode::SetText\",\"args\":\\[\"#[0-9]+\",\"Crates stacked to the roof.\"\\]"
  "\"op\":\"DrawPanel\",\"args\":\\[0,0,244,184,[0-9]+\\]"
  "\"op\":\"CSENode::SetText\",\"args\":\\[\"#[0-9]+\",\"No. 1\"\\]")

# Both at once.
linked_pad(pad0 leader.pad 0)
linked_pad(pad1 follower.pad 1)
road_run_linked(net RECORDS RUNNER0 ${common} --pad ${pad0} RUNNER1 ${common} --pad ${pad1})
foreach(peer 0 1)
  if(NOT out${peer} MATCHES "stopped at the request for scene 2 \\(--stop-at\\)")
    message(FATAL_ERROR "peer ${peer}: the run did not end at the fight:\n${out${peer}}")
  endif()
  file(STRINGS ${OUT}/net_${peer}.jsonl events REGEX "\"op\":\"(${ops}|EndNetworkMode)\"")
  foreach(e ${events})
    if(e MATCHES "EndNetworkMode")
      message(FATAL_ERROR "peer ${peer}: the network mode ended on the way: ${e}")
    endif()
  endforeach()
  road_expect_in_order(events "peer ${peer}'s"
    "\"op\":\"BattleRequest::Setup\",\"args\":.40107,0,0,-1,2,"
    "\"op\":\"SceneManager::PushScene\",\"args\":\\[1010,4,0,0\\]"
    "\"op\":\"SceneManager::PushScene\",\"args\":\\[2,0,0,0\\]")
  # Both players' teams (player 1's slots from its fighter data), the
  # leader's stage and row on both; the follower's presses changed nothing.
  road_expect_records(${OUT}/net_${peer}.json "\"stage_value\": 10" "\"challenge_row\": 3"
    "\"team_slots\": {\"0\": 1, \"1\": 2, \"2\": 3, \"3\": 4, \"4\": 5, \"5\": 1, \"6\": 2, \"7\": 3, \"8\": 4, \"9\": 5}"
    "\"player_count\": 2")
  file(READ ${OUT}/net_${peer}.json records)
  string(REGEX MATCH "\"seed\": [0-9]+" seed_${peer} "${records}")
endforeach()
if(NOT seed_0 STREQUAL seed_1 OR seed_0 STREQUAL "")
  message(FATAL_ERROR "the two runners set up the fight with different seeds: ${seed_0} / ${seed_1}")
endif()

# After a won fight (network_rematch: row 1 beaten while the target rank
# was 2) both linked runners open on the ranking: the result, the trail and
# the prize message; while the machines settle the banner says so; then the
# leader declines the next fight and both leave for the town with the win
# settled (the ladder one up, the board's current entry moved on).
set(rematch --disc ${DISC} --scene 1010 4 0 0 --load ${DISC}/prepared/network_rematch.sav --stop-at 1
    --frames 3000)
linked_pad(pad0 rematch_leader.pad 0)
linked_pad(pad1 rematch_follower.pad 1)
road_run_linked(rematch RECORDS RUNNER0 ${rematch} --pad ${pad0} RUNNER1 ${rematch} --pad ${pad1})
foreach(peer 0 1)
  if(NOT out${peer} MATCHES "stopped at the request for scene 1 \\(--stop-at\\)")
    message(FATAL_ERROR "rematch peer ${peer}: the run did not leave for the town:\n${out${peer}}")
  endif()
  file(STRINGS ${OUT}/rematch_${peer}.jsonl events
       REGEX "\"op\":\"(LayoutTrail::AddLastTarget|NetLadder::Beat|NetBanner::(Show|Draw|Hide)|SceneManager::PushScene|MessageWindow::OpenMessage)\"")
  # After the trail, the prize message of row 1 names its reward, points and
  # prize in the disc's texts.
  road_expect_in_order(events "rematch peer ${peer}'s"
    "\"op\":\"LayoutTrail::AddLastTarget\""
    "\"op\":\"MessageWindow::OpenMessage\",\"args\":.1,0,0,\"Reward: 1500\\\\u000aPoints: 3\\\\u000aPrize: Iron Knuckles\""
    "\"op\":\"NetLadder::Beat\",\"args\":.11,"
    "\"op\":\"NetBanner::Show\",\"args\":\\[\"Waiting for the other players...\"\\]"
    "\"op\":\"NetBanner::Draw\",\"args\":\\[\"Waiting for the other players...\",[0-9]+\\]"
    "\"op\":\"NetBanner::Hide\""
    "\"op\":\"SceneManager::PushScene\",\"args\":\\[1,0,0,0\\]")
  road_expect_records(${OUT}/rematch_${peer}.json "\"ladder_target_rank\": 1" "\"board_current\": 1"
    "\"challenge_row\": -1")
endforeach()

# The lobby over the link, from the title to the network mode.
set(lobby --disc ${DISC} --scene 0 1000 0 0 --stop-at 1010 --frames 3000)
linked_pad(pad0 lobby_host.pad 0)
linked_pad(pad1 lobby_guest.pad 1)
road_run_linked(lobby RECORDS
                RUNNER0 ${lobby} --load ${DISC}/prepared/network_ladder.sav --pad ${pad0}
                RUNNER1 ${lobby} --load ${DISC}/prepared/network_guest.sav --pad ${pad1})
foreach(peer 0 1)
  if(NOT out${peer} MATCHES "stopped at the request for scene 1010 \\(--stop-at\\)")
    message(FATAL_ERROR "lobby peer ${peer}: the run did not reach the network mode:\n${out${peer}}")
  endif()
  file(STRINGS ${OUT}/lobby_${peer}.jsonl events REGEX "\"op\":\"(AdhocLobby::Command|NetMode::Launch|SceneManager::EndScene)\"")
  # The host takes its steps 2, 3 and 4; the guest joins room 0 and takes 7 and 8.
  if(peer EQUAL 0)
    set(steps "\"args\":\\[2,2\\]" "\"args\":\\[3,0\\]" "\"args\":\\[4,0\\]")
  else()
    set(steps "\"args\":\\[5,0\\]" "\"args\":\\[7,0\\]" "\"args\":\\[8,0\\]")
  endif()
  road_expect_in_order(events "lobby peer ${peer}'s" ${steps} "\"op\":\"NetMode::Launch\""
    "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
  # "AKIRA" and "MIKI" as 16-bit units on both sides, and the hand-over
  # request the network mode comes back to (the title's lobby, state 1000).
  road_expect_records(${OUT}/lobby_${peer}.json "\"own_player\": ${peer}" "\"return_requests\": {\"1\": 1000}"
    "\"member_name_0\": {\"0\": 65, \"1\": 75, \"2\": 73, \"3\": 82, \"4\": 65}"
    "\"member_name_1\": {\"0\": 77, \"1\": 73, \"2\": 75, \"3\": 73}")
endforeach()

# The informant's missions alone (network_missions: a board of missions):
# the mission columns' headers; the list's intro waits for its frame's
# in-animation (15 frames) before the list, which shows its frames and its
# guide line; the open mission's place line names its place and times in the
# disc's text for a fight mission; DOWN to the mission done shows its line.
road_run(${HOSTCORE} --disc ${DISC} --scene 1010 2 0 0 --load ${DISC}/prepared/network_missions.sav
         --pad ${SRC}/missions.pad --frames 90 --trace ${OUT}/missions.jsonl)
if("${out}${console}" MATCHES "no text for")
  message(FATAL_ERROR "the mission list asked for a text the disc lacks:\n${out}")
endif()
file(STRINGS ${OUT}/missions.jsonl events
     REGEX "\"op\":\"(CSENode::PlayAnimation|MenuPage::ChangeState|CSENode::SetText|GuideOverlay::SetPartText)\",\"args\":.(\"#[0-9]+\",(4106007971|3588812320|2),|\"#[0-9]+\",\"(Beat him|Already|Mission\"|Reward\"|Status\")|0,\"Choose a mission)")
road_expect_in_order(events "the mission list's"
  "\"Mission\"" "\"Reward\"" "\"Status\""
  "\"frame\":0,\"op\":\"CSENode::PlayAnimation\""
  "\"op\":\"MenuPage::ChangeState\",\"args\":.\"#[0-9]+\",2,"
  "\"op\":\"CSENode::PlayAnimation\",\"args\":.\"#[0-9]+\",3588812320,"
  "\"op\":\"CSENode::PlayAnimation\",\"args\":.\"#[0-9]+\",3588812320,"
  "\"op\":\"GuideOverlay::SetPartText\",\"args\":.0,\"Choose a mission with CIRCLE\\.\""
  "\"Beat him at place 20, 2 times\\.\"" "\"Already done\\.\"")
foreach(e ${events})
  if(e MATCHES "ChangeState" AND e MATCHES "\"frame\":([0-9]+),")
    if(CMAKE_MATCH_1 LESS 15)
      message(FATAL_ERROR "the mission list came before its frame's intro ended: ${e}")
    endif()
    break()
  endif()
endforeach()
