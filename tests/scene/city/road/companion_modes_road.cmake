# The town's companion modes, each played to its outcome.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P companion_modes_road.cmake
#
# A called companion (prepared companion_called: companion 2 requested, none
# along): the town's first free-roam frame turns to the companion change
# (mode 11), which fades out, brings companion 2 in and fades back; the
# parting offer then comes up and TRIANGLE parts (mode 12): the parting
# script plays, a fade, the companion gone, free roam again. A pending
# companion event (prepared companion_event, companion 2 along): mode 13 plays the companion-event
# script with the companion registered among the script's characters,
# draws the event's reward, pays it and hands back without coming back to it.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
road_require(companion_modes_road.cmake HOSTCORE DISC OUT PAD)
file(MAKE_DIRECTORY ${OUT})

set(calls CompanionData::BeginChange,CompanionData::SetCurrent,CompanionData::SetMode,ScreenFader::FadeFromTo)
town_road_in_town(companion_change companion_called 400 CALLS ${calls})
file(STRINGS ${OUT}/companion_change.jsonl events REGEX
     "\"op\":\"(CityState::Mode|CompanionData::[A-Za-z]+|CitySequenceManager::(Start|End)|SequenceEngine::Command)\"")
town_road_modes(events "0;11;0;12;0")
# The parting script (0x7E431579, 2118325625) at its label 0x373B2A39
# picks "farewell" (3337729205): the companion (-1) speaks (0xF26ED048,
# 4067348552) and nods (0x52808757, 1384154967); the fade and the parting
# follow its end.
road_expect_in_order(events "the companion change's and parting's"
  "CityState::Mode\",\"args\":\\[11\\]" "CompanionData::BeginChange" "CompanionData::SetCurrent\",\"args\":\\[2\\]"
  "CityState::Mode\",\"args\":\\[0\\]" "CityState::Mode\",\"args\":\\[12\\]"
  "CitySequenceManager::Start\",\"args\":\\[2118325625,3337729205\\]"
  "SequenceEngine::Command\",\"args\":\\[2118325625,4067348552\\]"
  "SequenceEngine::Command\",\"args\":\\[2118325625,1384154967\\]"
  "CitySequenceManager::End\",\"args\":\\[2118325625,0\\]" "CompanionData::BeginChange"
  "CompanionData::SetCurrent\",\"args\":\\[-1\\]" "CityState::Mode\",\"args\":\\[0\\]")
town_road_record(companion companion_change CompanionData id)
town_road_record(changes companion_change CompanionData changes)
town_road_record(requested companion_change CityState requested_companion)
if(NOT companion EQUAL -1 OR NOT changes EQUAL 2 OR NOT requested EQUAL 0)
  message(FATAL_ERROR "after the change and the parting the companion is ${companion} (not -1), changed ${changes} "
                      "times (not 2), requested ${requested} (not 0)")
endif()

file(WRITE ${OUT}/still.pad "0 0x0000\n")
set(PAD ${OUT}/still.pad)
town_road_in_town(companion_event companion_event 60 CALLS ${calls})
file(STRINGS ${OUT}/companion_event.jsonl events REGEX
     "\"op\":\"(CityState::(Mode|CompanionReward)|CCitySequenceCharManager::Regist|CitySequenceManager::(Start|End)|SequenceEngine::Command)\"")
town_road_modes(events "0;13;0")
# The companion-event script (0x9B893388, 2609460104): companion 2 is not
# of the listed ids, so its label 0xB70F6990 picks "talk" (338486351),
# where the companion speaks and nods; the reward is drawn after its end.
road_expect_in_order(events "the companion event's"
  "CityState::Mode\",\"args\":\\[13\\]" "CitySequenceManager::Start\",\"args\":\\[2609460104,338486351\\]"
  "CCitySequenceCharManager::Regist\",\"args\":\\[2\\]"
  "SequenceEngine::Command\",\"args\":\\[2609460104,4067348552\\]"
  "SequenceEngine::Command\",\"args\":\\[2609460104,1384154967\\]"
  "CitySequenceManager::End\",\"args\":\\[2609460104,0\\]"
  "CityState::CompanionReward\",\"args\":\\[40\\]" "CityState::Mode\",\"args\":\\[0\\]")
# The event ended for good: its two flags cleared (the mode list above
# holds 13 once), and the reward (the parameters' fallback, item 40) paid.
town_road_record(companion companion_event CompanionData id)
town_road_record(flags companion_event CompanionData flags)
town_road_record(reward companion_event ItemStore counts 40)
if(NOT companion EQUAL 2 OR NOT flags EQUAL 0 OR NOT reward EQUAL 1)
  message(FATAL_ERROR "after the event the companion is ${companion} (not 2), its flags ${flags} (not 0) and "
                      "item 40 counts ${reward} (not 1)")
endif()
