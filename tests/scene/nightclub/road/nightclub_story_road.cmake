# The club's story road: a visit at the third level whose last story topic,
# "talk_L3S2", is still untold; its script shows the illustration.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DSTORY_PACK=<pack> -DOUT=<dir> -P nightclub_story_road.cmake
#
# The club pack STORY_PACK holds the visit (hostess 0, likability 65, the
# first four story topics heard, no heat action or rival battle). The pad
# presses CIRCLE every other frame; with seed 1 the second talk is the story.
# The illustration slides in to its place, waits for CIRCLE and slides out;
# the visit then plays to its bill and its end, and the hostess's record
# keeps the story as heard.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC STORY_PACK OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "nightclub_story_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
set(frames 3000)
set(pad "")
foreach(f RANGE 0 ${frames} 2)
  math(EXPR g "${f} + 1")
  string(APPEND pad "${f} 0x2000\n${g} 0\n")
endforeach()
file(WRITE ${OUT}/story.pad "${pad}")
road_run(${HOSTCORE} --disc ${DISC} --disc-file res/nightclub.pack=${STORY_PACK} --seed 1 --scene 3
         --frames ${frames} --pad ${OUT}/story.pad --trace ${OUT}/story.jsonl --records-out ${OUT}/story.json)
if(NOT out MATCHES "scene 3 \\(nightclub\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left\npending: none")
  message(FATAL_ERROR "the club did not end its visit by itself:\n${out}")
endif()

# The illustration's node 0 enters from above the screen, stands at 0 and
# leaves below it, between the story's start and the event's end.
file(STRINGS ${OUT}/story.jsonl events REGEX
  "\"op\":\"(NightclubState::Play|NightclubEventManager::(Start|End)|CSENode::SetPosition|SetMoney|PlayRecords_AddClubBill|SceneManager::EndScene)\"")
road_expect_in_order(events "the story visit's"
  "\"op\":\"NightclubState::Play\",\"args\":.\"talk_L3S2\""
  "\"op\":\"NightclubEventManager::Start\""
  "\"op\":\"CSENode::SetPosition\",\"args\":.\"#[0-9]+\",0,-[0-9]+.}"
  "\"op\":\"CSENode::SetPosition\",\"args\":.\"#[0-9]+\",0,0.}"
  "\"op\":\"CSENode::SetPosition\",\"args\":.\"#[0-9]+\",0,272.}"
  "\"op\":\"NightclubEventManager::End\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"account1\""
  "\"op\":\"SetMoney\""
  "\"op\":\"PlayRecords_AddClubBill\""
  "\"op\":\"SceneManager::EndScene\",\"args\":.3.}")

# Written back: money left and the bill make the 30000 the visit started
# with; the hostess's normal topics (byte 148 of the club record) now hold
# the last story topic (0x200000) beside the four heard before (0x131000).
file(READ ${OUT}/story.json records)
string(JSON money GET "${records}" PlayerData money)
string(JSON bill GET "${records}" PlayRecords words 572)
math(EXPR total "${money} + ${bill}")
if(NOT total EQUAL 30000 OR bill LESS_EQUAL 0)
  message(FATAL_ERROR "money left ${money} and bill ${bill} do not settle the visit from 30000")
endif()
string(JSON topics GET "${records}" ClubState words 148)
math(EXPR story "${topics} & 0x331000")
if(NOT story EQUAL 0x331000)
  message(FATAL_ERROR "the hostess's topics ${topics} do not hold the five story topics")
endif()
