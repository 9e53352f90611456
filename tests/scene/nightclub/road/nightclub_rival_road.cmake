# The club's rival road: a rival visit on the sample disc, whose conversation
# battle is won by praise.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DRIVAL_PACK=<pack> -DOUT=<dir> -P nightclub_rival_road.cmake
#
# The club pack RIVAL_PACK holds a rival visit (hostess 0, likability past
# 40, the rival not beaten, praise kind 1). The pad presses CIRCLE every
# other frame, so the battle's choice takes the praise. hostcore runs the
# same way from the same seed, so a first run finds the frame the praise
# starts on; the second run holds CIRCLE there for the two seconds that
# decide, with the hostess's head (a right answer of kind 1) at the view's
# centre. The visit then plays to its bill and its end.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC RIVAL_PACK OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "nightclub_rival_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
set(frames 4000)
set(start_money 30000)

# CIRCLE every other frame; held from frame `hold` for `hold_frames` (none when 0).
function(write_pad path hold hold_frames)
  set(pad "")
  math(EXPR hold_end "${hold} + ${hold_frames}")
  foreach(f RANGE 0 ${frames} 2)
    math(EXPR g "${f} + 1")
    if(hold_frames GREATER 0 AND f GREATER_EQUAL hold AND g LESS hold_end)
      string(APPEND pad "${f} 0x2000\n${g} 0x2000\n")
    else()
      string(APPEND pad "${f} 0x2000\n${g} 0\n")
    endif()
  endforeach()
  file(WRITE ${path} "${pad}")
endfunction()

function(run_rival name pad)
  road_run(${HOSTCORE} --disc ${DISC} --disc-file res/nightclub.pack=${RIVAL_PACK} --seed 1 --scene 3
           --frames ${frames} --pad ${pad} --trace ${OUT}/${name}.jsonl --records-out ${OUT}/${name}.json)
  if(NOT out MATCHES "scene 3 \\(nightclub\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left\npending: none")
    message(FATAL_ERROR "the club did not end its visit by itself:\n${out}")
  endif()
endfunction()

# The first run: where the praise starts (the event after "battle1").
write_pad(${OUT}/rival_find.pad 0 0)
run_rival(rival_find ${OUT}/rival_find.pad)
file(STRINGS ${OUT}/rival_find.jsonl found REGEX
  "\"op\":\"(NightclubState::Play\",\"args\":.\"battle1\"|NightclubEventManager::Start)")
set(praise_frame "")
set(after_battle OFF)
foreach(line ${found})
  if(line MATCHES "\"battle1\"")
    set(after_battle ON)
  elseif(after_battle AND line MATCHES "\"frame\":([0-9]+),")
    set(praise_frame ${CMAKE_MATCH_1})
    break()
  endif()
endforeach()
if(praise_frame STREQUAL "")
  message(FATAL_ERROR "the rival visit reached no battle praise")
endif()

# The second run holds CIRCLE from the praise's start past its half-second
# opening and the two seconds that decide.
write_pad(${OUT}/rival_praise.pad ${praise_frame} 100)
run_rival(rival_praise ${OUT}/rival_praise.pad)
file(STRINGS ${OUT}/rival_praise.jsonl events REGEX
  "\"op\":\"(NightclubState::Play|NightclubStateManager::ChangeState|SetMoney|PlayRecords_AddClubBill|SceneManager::EndScene)\"")
road_expect_in_order(events "the rival visit's"
  "\"op\":\"NightclubStateManager::ChangeState\",\"args\":.700.}"
  "\"op\":\"NightclubState::Play\",\"args\":.\"battlestart1\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"battle1\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"battle1R\",\"PRAISE_GREAT_A\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"battlerival[12]\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"account1\""
  "\"op\":\"SetMoney\""
  "\"op\":\"PlayRecords_AddClubBill\""
  "\"op\":\"SceneManager::EndScene\",\"args\":.3.}")

# Written back: the money left and the club's bill total make the start
# money; the bill shown is the bill paid; the hostess's record (at byte 128
# of the club record) counts the visit and the battle.
file(READ ${OUT}/rival_praise.json records)
string(JSON money GET "${records}" PlayerData money)
string(JSON bill GET "${records}" PlayRecords words 572)
math(EXPR total "${money} + ${bill}")
if(NOT total EQUAL start_money OR bill LESS_EQUAL 0)
  message(FATAL_ERROR "money left ${money} and bill ${bill} do not settle the visit from ${start_money}")
endif()
file(STRINGS ${OUT}/rival_praise.jsonl shown REGEX "\"op\":\"CSENode::SetText\",\"args\":.\"#[0-9]+\",\"${bill}\"")
if(NOT shown)
  message(FATAL_ERROR "the bill did not show the ${bill} paid")
endif()
# No discount on this visit: the bill's discount lines hold a single space.
file(STRINGS ${OUT}/rival_praise.jsonl blank REGEX "\"op\":\"CSENode::SetText\",\"args\":.\"#[0-9]+\",\" \"")
list(LENGTH blank blanks)
if(blanks LESS 6)
  message(FATAL_ERROR "the bill's discount lines were not left blank (${blanks} blank texts)")
endif()
string(JSON visits GET "${records}" ClubState words 128)
string(JSON battles GET "${records}" ClubState words 144)
# The great praise moved her vacillate value by 2.
string(JSON vacillate GET "${records}" ClubState words 140)
if(NOT visits EQUAL 3 OR NOT battles EQUAL 1 OR NOT vacillate EQUAL 2)
  message(FATAL_ERROR "hostess record written back: visits ${visits}, battles ${battles}, vacillate ${vacillate}")
endif()
