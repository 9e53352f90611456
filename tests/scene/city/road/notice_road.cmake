# The sample disc's notice road: an invisible talk point read with circle,
# and a citizen's move script that waits for a script of SEQ_COMMON.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P notice_road.cmake
#
# The town is opened on the prepared "notice_on_the_street": the notice
# board (a talk point, citizen record kind 5, key 508) stands 50 north of the
# player, and the man at (100, -60) (key 510) waits for "common_idle" as the
# street is entered. The player walks up to the board and reads it: its
# event "town_notice" starts at "look" and raises flag 0x00000880.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "notice_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

town_road_in_town(notice_road notice_on_the_street 150 EVENTS)

# 1801243111 "common_idle" at "start" (1697318111), started by the man's
# move script and ended before the player reaches the board; then the
# board: the player (1) and the point (508) registered, the access without
# turning anyone (prompt variant 0), "town_notice" (801426446) at "look"
# (3874444950) and flag 2176 (0x00000880) raised.
file(STRINGS ${OUT}/notice_road.jsonl events REGEX
  "\"op\":\"(CitySequenceManager::(Start|End)|ActionCitizenAccess::Access|CCitySequenceCharManager::Regist|SeqModuleH::FlagSet)\"")
road_expect_in_order(events "the notice road's"
  "\"frame\":1,\"op\":\"CitySequenceManager::Start\",\"args\":\\[1801243111,1697318111\\]"
  "\"op\":\"CitySequenceManager::End\",\"args\":\\[1801243111,0\\]"
  "\"frame\":60,\"op\":\"CCitySequenceCharManager::Regist\",\"args\":\\[1\\]"
  "\"frame\":60,\"op\":\"CCitySequenceCharManager::Regist\",\"args\":\\[508\\]"
  "\"frame\":60,\"op\":\"ActionCitizenAccess::Access\",\"args\":\\[0\\]"
  "\"frame\":60,\"op\":\"CitySequenceManager::Start\",\"args\":\\[801426446,3874444950\\]"
  "\"op\":\"SeqModuleH::FlagSet\",\"args\":\\[2176\\]"
  "\"op\":\"CitySequenceManager::End\",\"args\":\\[801426446,0\\]")
set(accesses 0)
foreach(line ${events})
  if(line MATCHES "ActionCitizenAccess::Access")
    math(EXPR accesses "${accesses} + 1")
  endif()
endforeach()
if(NOT accesses EQUAL 1)
  message(FATAL_ERROR "the board was read ${accesses} times, not once:\n${events}")
endif()

# The records: flag 0x00000870 (byte 270) still set, 0x00000880 (byte 272)
# raised by the board.
town_road_record(called notice_road GameFlags words 268)
town_road_record(read notice_road GameFlags words 272)
if(NOT called EQUAL 65536 OR NOT read EQUAL 1)
  message(FATAL_ERROR "the flag words at bytes 268 and 272 read ${called} and ${read}, not 65536 and 1: "
                      "${OUT}/notice_road.json")
endif()
