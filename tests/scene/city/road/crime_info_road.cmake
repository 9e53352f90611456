# The crime road with the crime reported: its information screen.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P crime_info_road.cmake
#
# From the prepared "crime_reported" (the town crime with its information to
# be shown) the crime forced as the street is entered opens the information
# screen as it starts: the layout slides open with its sound (animation
# 0xF4BCB5A3, sound 0x96693F6F), stands (0xD5E8EE20) and after 0.8 s slides
# shut with the second sound (0x007A8562, 0xBCC3DE48); the town's people
# stand still meanwhile. The crime then runs as on the crime road: the
# player talks to its thug and the crime is solved, paid and written back.
#
# The same crime with SELECT pressed while the screen stands (frame 17: the
# screen opens with the crime at frame 0 and stands from frame 15, whatever
# the seed; run with seed 201): it slides shut in the next frame, before the
# 0.8 s are up, and the crime manager's own close at 0.8 s leaves it shut
# (the closing animation and sound play once). The crime is solved as before.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
road_require(crime_info_road.cmake HOSTCORE DISC OUT PAD)

town_road_in_town(crime_info_road crime_reported 240
  CALLS CSENode::PlayAnimation,SePlayer::PlayByKey,CrimeEventState::RecordSolvedCrime)
file(STRINGS ${OUT}/crime_info_road.jsonl events REGEX
  "\"op\":\"(CrimeEventManager::Start|CSENode::PlayAnimation|SePlayer::PlayByKey|CrimeEventState::RecordSolvedCrime)\",\"args\":\\[(786434|\"#[0-9]+\",(4106007971|3588812320|8029538)|2523479919|3166953032|13,2,786434)")
road_expect_in_order(events "the reported crime's"
  "\"frame\":0,\"op\":\"CrimeEventManager::Start\",\"args\":\\[786434\\]"
  "\"op\":\"CSENode::PlayAnimation\",\"args\":\\[\"#[0-9]+\",4106007971,0\\]"
  "\"op\":\"SePlayer::PlayByKey\",\"args\":\\[2523479919\\]"
  "\"op\":\"CSENode::PlayAnimation\",\"args\":\\[\"#[0-9]+\",3588812320,0\\]"
  "\"op\":\"CSENode::PlayAnimation\",\"args\":\\[\"#[0-9]+\",8029538,0\\]"
  "\"op\":\"SePlayer::PlayByKey\",\"args\":\\[3166953032\\]"
  "\"op\":\"CrimeEventState::RecordSolvedCrime\",\"args\":\\[13,2,786434\\]")
# Shown once: the information is no longer pending.
town_road_record(pending crime_info_road CityState crime_info_pending)
if(NOT pending EQUAL 0)
  message(FATAL_ERROR "the crime's information is still pending after it was shown")
endif()

file(STRINGS ${PAD} lines)
set(pad "")
foreach(line ${lines})
  if(line MATCHES "^40 ")
    string(APPEND pad "17 0x0001 0 0\n18 0x0000 0 0\n")
  endif()
  string(APPEND pad "${line}\n")
endforeach()
file(WRITE ${OUT}/select.pad "${pad}")
road_run(${HOSTCORE} --disc ${DISC} --scene 1 --frames 240 --seed 201 --load ${DISC}/prepared/crime_reported.sav
         --pad ${OUT}/select.pad --trace-events ${OUT}/select.jsonl
         --trace-calls CSENode::PlayAnimation,SePlayer::PlayByKey,CrimeEventState::RecordSolvedCrime)
file(STRINGS ${OUT}/select.jsonl events REGEX
  "\"op\":\"(CSENode::PlayAnimation|SePlayer::PlayByKey|CrimeEventState::RecordSolvedCrime)\",\"args\":\\[(\"#[0-9]+\",(3588812320|8029538)|3166953032|13,2,786434)")
road_expect_in_order(events "the information screen closed with SELECT"
  "\"frame\":15,\"op\":\"CSENode::PlayAnimation\",\"args\":\\[\"#[0-9]+\",3588812320,0\\]"
  "\"frame\":18,\"op\":\"CSENode::PlayAnimation\",\"args\":\\[\"#[0-9]+\",8029538,0\\]"
  "\"frame\":18,\"op\":\"SePlayer::PlayByKey\",\"args\":\\[3166953032\\]"
  "\"op\":\"CrimeEventState::RecordSolvedCrime\",\"args\":\\[13,2,786434\\]")
road_pick(closings events "\"op\":\"SePlayer::PlayByKey\",\"args\":\\[3166953032\\]")
list(LENGTH closings n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "the screen closed with SELECT played its closing sound ${n} times: ${OUT}/select.jsonl")
endif()
