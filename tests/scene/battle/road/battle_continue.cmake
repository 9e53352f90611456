# A lost street fight with a special condition and the continue screen
# (SRC/continue_start_info.xml read as config/start_info.xml through
# --disc-file; the prepared game prepared/lost_street_fight.sav sets the
# set-up's continue byte and fills the bag; the player by SRC/continue_fight.pad,
# a fixed seed):
# - the fight opens with the condition's explanation window and does not
#   start (flow state 4) until CIRCLE is pressed, then it runs (state 5);
# - the boxer's blows knock the player out (the player's health falls to 0);
#   the flow reaches the continue screen (state 43), whose list is drawn;
#   CIRCLE there retries (continue result 1), the bag is put back, the flow
#   restarts (44, then 1) and the retried fight opens with the window again;
# - in the retried fight the first blow leaves the player the start health
#   less its damage: the fight began at the start health again;
# - the written-back bag holds what the prepared game carried.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT SRC)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "battle_continue.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
set(trace ${OUT}/continue.jsonl)
set(records ${OUT}/continue_records.json)
set(start_health 120)  # 1P's hp in the start file
set(window_press 100)  # CIRCLE in the pad script

road_run(${HOSTCORE} --disc ${DISC} --scene 2 --frames 1600 --verbose --seed 1 --pad ${SRC}/continue_fight.pad
         --disc-file config/start_info.xml=${SRC}/continue_start_info.xml
         --load ${DISC}/prepared/lost_street_fight.sav --trace-events ${trace} --trace-calls ListBox::Draw
         --records-out ${records})
road_expect_motions_found(${trace})

file(STRINGS ${trace} events
     REGEX "\"op\":\"(BattleFlow::State|BattleFlow::Result|BattleConditionDisplay::Start|BattleCseContinue::[A-Za-z]+|ActionAttack::StrikeHit)\"")
# Brackets would keep CMake from splitting the patterns: "." stands for them.
road_expect_in_order(events "the flow's and screens'"
  "\"BattleConditionDisplay::Start\",\"args\":.1."
  "\"BattleFlow::State\",\"args\":.4."
  "\"BattleFlow::State\",\"args\":.5."
  "\"ActionAttack::StrikeHit\",\"args\":.1,0,"
  "\"BattleFlow::Result\",\"args\":.\"lost\",\"knockout\"."
  "\"BattleFlow::State\",\"args\":.43."
  "\"BattleCseContinue::Result\",\"args\":.1,"
  "\"BattleFlow::State\",\"args\":.44."
  "\"BattleCseContinue::RestoreBag\""
  "\"BattleFlow::State\",\"args\":.1."
  "\"BattleConditionDisplay::Start\",\"args\":.1."
  "\"BattleFlow::State\",\"args\":.5."
  "\"ActionAttack::StrikeHit\",\"args\":.1,0,")

# The fight waited for the window: state 5 came only after the press.
foreach(line ${events})
  if(line MATCHES "\"BattleFlow::State\",\"args\":\\[5\\]")
    string(JSON frame GET "${line}" frame)
    if(frame LESS window_press)
      message(FATAL_ERROR "the fight started at frame ${frame}, before CIRCLE closed the window (${window_press})")
    endif()
    break()
  endif()
endforeach()

# Blows decided the first fight: the player's health ran down to 0. The first
# blow after the retry leaves the start health less its damage.
set(retried FALSE)
set(first_after_retry "")
set(last_before_retry "")
foreach(line ${events})
  if(line MATCHES "\"BattleFlow::State\",\"args\":\\[44\\]")
    set(retried TRUE)
  elseif(line MATCHES "StrikeHit")
    if(retried AND first_after_retry STREQUAL "")
      set(first_after_retry "${line}")
    elseif(NOT retried)
      set(last_before_retry "${line}")
    endif()
  endif()
endforeach()
string(JSON left GET "${last_before_retry}" args 3)
if(NOT left EQUAL 0)
  message(FATAL_ERROR "the last blow of the lost fight left the player ${left} health, not 0: ${last_before_retry}")
endif()
string(JSON damage GET "${first_after_retry}" args 2)
string(JSON left GET "${first_after_retry}" args 3)
math(EXPR want "${start_health} - ${damage}")
if(NOT left EQUAL want)
  message(FATAL_ERROR "the retried fight's first blow left ${left} health, not ${start_health} - ${damage}")
endif()

# The continue screen's list was on screen while the flow waited in state 43.
file(STRINGS ${trace} drawn REGEX "\"op\":\"(ListBox::Draw|BattleFlow::State)\"")
set(in_continue FALSE)
set(list_draws 0)
foreach(line ${drawn})
  if(line MATCHES "\"args\":\\[43\\]")
    set(in_continue TRUE)
  elseif(line MATCHES "BattleFlow::State")
    set(in_continue FALSE)
  elseif(in_continue)
    math(EXPR list_draws "${list_draws} + 1")
  endif()
endforeach()
if(list_draws EQUAL 0)
  message(FATAL_ERROR "the continue screen's list was never drawn while the flow waited in state 43")
endif()

# The bag as the prepared game carried it: three of item 12, one of item 40.
file(READ ${records} json)
foreach(slot_want "0;12;3" "1;40;1")
  list(GET slot_want 0 slot)
  list(GET slot_want 1 item)
  list(GET slot_want 2 count)
  string(JSON got_item GET "${json}" ItemStore bag_items ${slot})
  string(JSON got_count GET "${json}" ItemStore bag_counts ${slot})
  if(NOT got_item EQUAL item OR NOT got_count EQUAL count)
    message(FATAL_ERROR "bag slot ${slot} holds ${got_count} of item ${got_item}, not ${count} of item ${item}")
  endif()
endforeach()

# The same lost fight given up (SRC/give_up_fight.pad: "give up" on the
# continue screen, its question answered yes): the screen's result is 4,
# which is game over: the flow goes from the screen (43) to 50, shows the
# game-over caption, and ends (51, then 999: a start file's battle has no
# request to leave by); the screen itself queued the title (title state 1),
# which the run opens next.
set(trace ${OUT}/give_up.jsonl)
road_run(${HOSTCORE} --disc ${DISC} --scene 2 --frames 1400 --verbose --seed 1 --pad ${SRC}/give_up_fight.pad
         --disc-file config/start_info.xml=${SRC}/continue_start_info.xml
         --load ${DISC}/prepared/lost_street_fight.sav --trace-events ${trace})
file(STRINGS ${trace} events REGEX "\"op\":\"(BattleFlow::State|BattleFlow::Caption|BattleCseContinue::Result)\"")
road_expect_in_order(events "the give-up road's"
  "\"op\":\"BattleFlow::State\",\"args\":.43."
  "\"op\":\"BattleCseContinue::Result\",\"args\":.4,"
  "\"op\":\"BattleFlow::State\",\"args\":.50."
  "\"op\":\"BattleFlow::Caption\",\"args\":.0,\"game over\"."
  "\"op\":\"BattleFlow::State\",\"args\":.51."
  "\"op\":\"BattleFlow::State\",\"args\":.999.")
if(NOT out MATCHES "scene 2 \\(battle\\) args 0 0 0\nscene 0 \\(title\\) args 1 0 0\n")
  message(FATAL_ERROR "the given-up battle did not lead to the title (title state 1):\n${out}")
endif()
