# The title's option, extra unlock and premium mode states, each opened by
# the title's request (hostcore --scene 0 STATE) and played to its outcome.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P title_states_road.cmake
#
# The options (state 8): DOWN to the second row, RIGHT turns the movie-skip
# option on, CROSS leaves; the main menu reopens on its options item and the
# option stays in the system data. The extra unlock (state 9) of a new game:
# the honour is awarded, each unlock's message is tapped through, the
# unlocks are saved and the press-start title opens. The premium mode
# (state 7): its first entry confirmed, the save declined, the result read;
# the start mode 2 and the entry's bit are kept and the main menu opens.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(title_states_road.cmake HOSTCORE DISC OUT)

# title_state(<state> <frames> <pad lines>): the state's run from a new game,
# its events in `events`, its records in `records`.
function(title_state state frames)
  string(REPLACE ";" "\n" pad "0 0;${ARGN}")
  file(WRITE ${OUT}/state_${state}.pad "${pad}\n")
  file(REMOVE_RECURSE ${OUT}/save_${state})
  file(MAKE_DIRECTORY ${OUT}/save_${state})
  road_run(${HOSTCORE} --disc ${DISC} --scene 0 ${state} --frames ${frames} --pad ${OUT}/state_${state}.pad
           --save ${OUT}/save_${state} --trace-events ${OUT}/state_${state}.jsonl
           --trace-calls OptionMenu::Open,OptionMenu::Close,HonourRecord::Award,SaveDataDialog::StartSave
           --records-out ${OUT}/state_${state}.json)
  file(STRINGS ${OUT}/state_${state}.jsonl lines
       REGEX "\"op\":\"(TitleStateManager::(ChangeState|RequestState)|OptionMenu::(Open|Close)|HonourRecord::Award|SaveDataDialog::(StartSave|Saved)|ListBox::Decide|MessageWindow::Dismissed)\"")
  file(READ ${OUT}/state_${state}.json json)
  set(events "${lines}" PARENT_SCOPE)
  set(records "${json}" PARENT_SCOPE)
endfunction()

# expect_record(<record> <field> <value>)
function(expect_record record field want)
  string(JSON got GET "${records}" ${record} ${field})
  if(NOT got EQUAL want)
    message(FATAL_ERROR "${record}.${field} is ${got} after the state, not ${want}")
  endif()
endfunction()

title_state(8 120 "40 0x40" "41 0" "60 0x20" "61 0" "80 0x4000" "81 0")
road_expect_in_order(events "the options'"
  "ChangeState\",\"args\":\\[8,0,0,1\\]" "OptionMenu::Open" "RequestState\",\"args\":\\[2,3,4,0\\]"
  "OptionMenu::Close" "ChangeState\",\"args\":\\[2,4,0,1\\]")
expect_record(SystemData option_movie_skip 1)
expect_record(SystemData option_subtitles 0)

set(taps)
foreach(f RANGE 20 190 15)
  math(EXPR f1 "${f} + 1")
  list(APPEND taps "${f} 0x2000" "${f1} 0")
endforeach()
title_state(9 220 ${taps})
road_expect_in_order(events "the extra unlock's"
  "ChangeState\",\"args\":\\[9,0,0,1\\]" "HonourRecord::Award\",\"args\":\\[10\\]"
  "MessageWindow::Dismissed\",\"args\":\\[0,0\\]" "MessageWindow::Dismissed\",\"args\":\\[12,0\\]"
  "SaveDataDialog::StartSave\",\"args\":\\[0\\]" "SaveDataDialog::Saved\",\"args\":\\[1\\]"
  "ChangeState\",\"args\":\\[1,0,0,1\\]")
expect_record(SystemData extra_value 3)
if(NOT EXISTS ${OUT}/save_9/GAMEDATA.SAV)
  message(FATAL_ERROR "the extra unlock saved no game")
endif()

title_state(7 110 "20 0x2000" "21 0" "35 0x2000" "36 0" "42 0x10" "43 0" "50 0x2000" "51 0" "65 0x2000" "66 0"
            "80 0x2000" "81 0")
road_expect_in_order(events "the premium mode's"
  "ChangeState\",\"args\":\\[7,0,0,1\\]" "ListBox::Decide\",\"args\":\\[\"#[0-9]+\",0\\]"
  "MessageWindow::Dismissed\",\"args\":\\[2,0\\]" "MessageWindow::Dismissed\",\"args\":\\[4,1\\]"
  "MessageWindow::Dismissed\",\"args\":\\[1,0\\]" "ChangeState\",\"args\":\\[2,0,0,1\\]")
expect_record(SystemData start_mode 2)
string(JSON extras GET "${records}" ExtrasData words 4)
if(NOT extras EQUAL 2)
  message(FATAL_ERROR "the premium entry's bit is not kept in the extras record (word 4 is ${extras})")
endif()
