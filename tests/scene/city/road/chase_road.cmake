# The sample disc's chase road, checked by where it leads and what it wrote.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P chase_road.cmake
#
# The town is opened on the prepared "chased_on_the_street": the street's
# chaser (key 504) stands 40 north of the player, facing him. He notices the
# player at once (the mark and its sound), runs him down after two seconds,
# and his event "town_chaser" starts at "caught": its "talk" raises the flag
# 0x00000838.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "chase_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

town_road_twice(chase_road CALLS SePlayer::PlayByKey,SequenceEngine::Start
                --disc ${DISC} --scene 1 --frames 200 --seed 7
                --load ${DISC}/prepared/chased_on_the_street.sav --pad ${PAD})
if(NOT out MATCHES "scene 1 \\(city\\) args 0 0 0\nend: 200 frames, 1 scenes")
  message(FATAL_ERROR "the road did not stay in the town:\n${out}")
endif()

# The chaser's states: 0 at his post, 1 noticed (3874283768 = 0xE6ECE0F8,
# the notice sound), 2 after two seconds the chase, 3 caught, 4 the event:
# "town_chaser" (4140748038) at "talk" (338486351), which sets flag 2104
# (0x00000838).
file(STRINGS ${OUT}/chase_road.jsonl events REGEX
  "\"op\":\"(ChaseAi::State|SePlayer::PlayByKey|SeqModuleH::FlagSet)\"|\"op\":\"SequenceEngine::Start\",\"args\":\\[4140748038")
road_expect_in_order(events "the chase road's"
  "\"frame\":0,\"op\":\"ChaseAi::State\",\"args\":\\[0\\]"
  "\"frame\":1,\"op\":\"ChaseAi::State\",\"args\":\\[1\\]"
  "\"op\":\"SePlayer::PlayByKey\",\"args\":\\[3874283768\\]"
  "\"frame\":6[0-9],\"op\":\"ChaseAi::State\",\"args\":\\[2\\]"
  "\"op\":\"ChaseAi::State\",\"args\":\\[3\\]"
  "\"op\":\"ChaseAi::State\",\"args\":\\[4\\]"
  "\"op\":\"SequenceEngine::Start\",\"args\":\\[4140748038,338486351\\]"
  "\"op\":\"SeqModuleH::FlagSet\",\"args\":\\[2104\\]")
if(events MATCHES "\"ChaseAi::State\",\"args\":\\[5\\]")
  message(FATAL_ERROR "the chaser gave up:\n${events}")
endif()

# The records: flags 0x00000828 (the chaser called, byte 261) and 0x00000838
# (the player caught, byte 263) set in the word at byte 260; the player did
# not move.
town_road_record(flags chase_road GameFlags words 260)
if(NOT flags EQUAL 16777472)
  message(FATAL_ERROR "the flag word at byte 260 reads ${flags}, not 16777472: ${OUT}/chase_road.json")
endif()
town_road_position(chase_road 40 30 0)
