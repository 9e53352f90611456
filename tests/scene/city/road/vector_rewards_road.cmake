# The town's vector-game rewards (mode 6), handed over as the town opens.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P vector_rewards_road.cmake
#
# Back from a vector-movie game with rewards 5 and 12 stored (prepared
# vector_rewards), the first free-roam frame turns to the rewards, each item
# is granted once and in order, the stored ids are cleared and the town is
# in free roam again, the items in the store.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
road_require(vector_rewards_road.cmake HOSTCORE DISC OUT)
file(MAKE_DIRECTORY ${OUT})
file(WRITE ${OUT}/still.pad "0 0x0000\n")
set(PAD ${OUT}/still.pad)
town_road_in_town(vector_rewards vector_rewards 60 CALLS RewardSystem::Grant)
file(STRINGS ${OUT}/vector_rewards.jsonl events REGEX "\"op\":\"(CityState::Mode|RewardSystem::Grant)\"")
town_road_modes(events "0;6;0")
road_expect_in_order(events "the rewards'"
  "CityState::Mode\",\"args\":\\[6\\]" "RewardSystem::Grant\",\"args\":\\[5,1,1,1\\]"
  "RewardSystem::Grant\",\"args\":\\[12,1,1,1\\]" "CityState::Mode\",\"args\":\\[0\\]")
road_expect_count(events "RewardSystem::Grant" 2 "rewards granted")
town_road_record(first vector_rewards ItemStore counts 5)
town_road_record(second vector_rewards ItemStore counts 12)
town_road_record(left vector_rewards VectorGameState rewards 0)
if(NOT first EQUAL 1 OR NOT second EQUAL 1 OR NOT left EQUAL 0)
  message(FATAL_ERROR "the store holds ${first} of item 5 and ${second} of item 12 (not 1 each); reward 0 left: ${left}")
endif()
