# The in-battle menu in a running fight (the continue road's street fight:
# SRC/continue_start_info.xml as config/start_info.xml through --disc-file,
# the prepared game prepared/lost_street_fight.sav, SRC/menu_fight.pad, a
# fixed seed):
# - SELECT opens the menu over the running fight; the second category
#   chosen shows its page, the section's two rows; CROSS goes back to the
#   categories with the cursor on that category; SELECT closes it;
# - no blow lands while the menu is open (the fight is paused) and the clock
#   stands still;
# - afterwards the fight runs on and the boxer's blows decide it.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT SRC)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "battle_menu.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
set(trace ${OUT}/menu.jsonl)

road_run(${HOSTCORE} --disc ${DISC} --scene 2 --frames 1600 --verbose --seed 7 --pad ${SRC}/menu_fight.pad
         --disc-file config/start_info.xml=${SRC}/continue_start_info.xml
         --load ${DISC}/prepared/lost_street_fight.sav --trace-events ${trace}
         --trace-calls AnimPanel::Open,AnimPanel::Close,Menu::SetCursor)
road_expect_motions_found(${trace})

file(STRINGS ${trace} events
     REGEX "\"op\":\"(BattleFlow::State|BattleFlow::Result|BattleMenu::Page|Menu::Decide|AnimPanel::Open|AnimPanel::Close|ActionAttack::StrikeHit)\"")
# Brackets would keep CMake from splitting the patterns: "." stands for them.
road_expect_in_order(events "the menu's and the fight's"
  "\"BattleFlow::State\",\"args\":.5."
  "\"BattleMenu::Page\",\"args\":.0,0."
  "\"AnimPanel::Open\""
  "\"Menu::Decide\",\"args\":.\"[^\"]*\",1,2."
  "\"BattleMenu::Page\",\"args\":.2,2."
  "\"BattleMenu::Page\",\"args\":.0,0."
  "\"AnimPanel::Close\""
  "\"ActionAttack::StrikeHit\",\"args\":.1,0,"
  "\"BattleFlow::Result\",\"args\":.\"lost\",\"knockout\".")

# Nothing of the fight moved while the menu was open: no blow between the
# panel's opening and its closing.
set(open FALSE)
foreach(line ${events})
  if(line MATCHES "AnimPanel::Open")
    set(open TRUE)
  elseif(line MATCHES "AnimPanel::Close")
    set(open FALSE)
  elseif(open AND line MATCHES "StrikeHit")
    message(FATAL_ERROR "a blow landed while the menu was open: ${line}")
  endif()
endforeach()

# Back on the categories the cursor stood on the one left.
file(STRINGS ${trace} cursor REGEX "\"op\":\"Menu::SetCursor\"")
list(GET cursor -1 last_cursor)
if(NOT last_cursor MATCHES "\"args\":\\[\"[^\"]*\",1\\]")
  message(FATAL_ERROR "back from the page the cursor was not on the second category: ${last_cursor}")
endif()
