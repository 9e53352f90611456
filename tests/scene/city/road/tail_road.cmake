# The sample disc's tailing road, checked by where it leads and what it
# wrote.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P tail_road.cmake
#
# The town is opened on the prepared "tailing_on_the_street": the street's
# tailed man (key 505) walks his route north up the street. The pad follows
# him within his far radius (100) and he arrives: his move script goes on at
# its arrival label, raises flag 0x00000840 and waits for SEQ_CITY's
# "town_idle". A second run with the player standing still loses him: the
# lost branch raises flag 0x00000848 instead.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "tail_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

town_road_twice(tail_road CALLS GameFlagSet,SequenceEngine::Start
                --disc ${DISC} --scene 1 --frames 240 --seed 7
                --load ${DISC}/prepared/tailing_on_the_street.sav --pad ${PAD})

# States: 0, 1 walking, 7 arrived (never 4 noticed nor 6 lost); flag 2112
# (0x00000840); "town_idle" (2952619832) at "start" (1697318111) runs to its
# end.
file(STRINGS ${OUT}/tail_road.jsonl events REGEX
  "\"op\":\"(ShadowTailAi::State|GameFlagSet)\"|\"op\":\"SequenceEngine::(Start|End)\",\"args\":\\[2952619832")
road_expect_in_order(events "the tail road's"
  "\"frame\":0,\"op\":\"ShadowTailAi::State\",\"args\":\\[0\\]"
  "\"frame\":1,\"op\":\"ShadowTailAi::State\",\"args\":\\[1\\]"
  "\"op\":\"ShadowTailAi::State\",\"args\":\\[7\\]"
  "\"op\":\"GameFlagSet\",\"args\":\\[2112\\]"
  "\"op\":\"SequenceEngine::Start\",\"args\":\\[2952619832,1697318111\\]"
  "\"op\":\"SequenceEngine::End\",\"args\":\\[2952619832\\]")
if(events MATCHES "\"ShadowTailAi::State\",\"args\":\\[[456]\\]")
  message(FATAL_ERROR "the tailed man noticed or lost the player:\n${events}")
endif()
# The records: flag 0x00000830 (byte 262, bit 0) and 0x00000840 (byte 264,
# bit 0); the player followed north.
town_road_record(called tail_road GameFlags words 260)
town_road_record(arrived tail_road GameFlags words 264)
town_road_record(z tail_road PlayerData town_position 2)
if(NOT called EQUAL 65536 OR NOT arrived EQUAL 1 OR z LESS 100)
  message(FATAL_ERROR "the records read flag words ${called} (not 65536) and ${arrived} (not 1), the player at "
                      "z ${z} (not 100 or more): ${OUT}/tail_road.json")
endif()

# Left behind: the player stands still, the band timer runs out beyond the
# far radius, and the lost branch raises 0x00000848 (byte 265, bit 0).
file(WRITE ${OUT}/still.pad "0 0x0000 0 0\n")
town_road_twice(tail_lost CALLS GameFlagSet,SequenceEngine::Start
                --disc ${DISC} --scene 1 --frames 240 --seed 7
                --load ${DISC}/prepared/tailing_on_the_street.sav --pad ${OUT}/still.pad)
file(STRINGS ${OUT}/tail_lost.jsonl events REGEX "\"op\":\"(ShadowTailAi::State|GameFlagSet)\"")
road_expect_in_order(events "the lost tail's"
  "\"op\":\"ShadowTailAi::State\",\"args\":\\[1\\]"
  "\"op\":\"ShadowTailAi::State\",\"args\":\\[6\\]"
  "\"op\":\"GameFlagSet\",\"args\":\\[2120\\]")
town_road_record(arrived tail_lost GameFlags words 264)
if(NOT arrived EQUAL 256)
  message(FATAL_ERROR "the flag word at byte 264 reads ${arrived}, not 256: ${OUT}/tail_lost.json")
endif()
