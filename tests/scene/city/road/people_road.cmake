# The sample disc's people road: a marked citizen on the street and the
# player's thoughts after a street fight, checked by the trace and what the
# records hold at the end.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P people_road.cmake
#
# The town is opened on the prepared "people_on_the_street": the marked
# citizen (kind 8, key 507) stands at (100, -20) with his yellow point on the
# minimap, and the pending script "csv_monologue" (no label: a monologue)
# starts as the town is entered; its data section starts it at "thought"
# and circle skips it.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "people_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

town_road_twice(people_road CALLS MapPointList::Add,SequenceEngine::Start
                --disc ${DISC} --scene 1 --frames 60 --seed 7
                --load ${DISC}/prepared/people_on_the_street.sav --pad ${PAD})

# 3845180265 "csv_monologue", 176108274 its label "thought"; the minimap
# point of kind 8 at the marked citizen's (100, -20).
file(STRINGS ${OUT}/people_road.jsonl events REGEX
  "\"op\":\"(MapPointList::Add|SequenceEngine::(Start|Skip))\",\"args\":\\[(8,0,100,-20|3845180265)")
road_expect_in_order(events "the people road's"
  "\"frame\":0,\"op\":\"MapPointList::Add\",\"args\":\\[8,0,100,-20\\]"
  "\"frame\":0,\"op\":\"SequenceEngine::Start\",\"args\":\\[3845180265,0\\]"
  "\"frame\":0,\"op\":\"SequenceEngine::Start\",\"args\":\\[3845180265,176108274\\]"
  "\"frame\":10,\"op\":\"SequenceEngine::Skip\",\"args\":\\[3845180265\\]")

# The records: the pending script taken (0).
town_road_record(pending people_road CityState pending_script)
if(NOT pending EQUAL 0)
  message(FATAL_ERROR "the pending script reads ${pending}, not 0: ${OUT}/people_road.json")
endif()
