# An item used in a fight: the prepared game carries two drinks (item 20:
# 60 health at once, 40 heat when the menu closes) in the bag's first slot;
# the pad (the street-fight pad of StreetFightPad.cmake) opens START's game
# menu once the enemy has landed a blow on the player, CIRCLE uses the drink
# and START closes the menu. The fight stands still while the menu is open
# and goes on to the player's knockout win; one drink is spent and the
# fight's statistics record an item used.
# Seed 2: the knockout is a race against the fight's clock that no cue of
# the fight can speed up; on seed 1 the grappler's hold choices (it also
# throws now) leave it at 80 health when time runs out, a win by time up.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/StreetFightPad.cmake)
street_fight_pad(plain ${OUT}/item_fight.pad
                 WAIT "ActionAttack::StrikeHit 1 0" "1 0x0008 0 0\n2 0x0000 0 0\n5 0x2000 0 0\n6 0x0000 0 0\n9 0x0008 0 0\n10 0x0000 0 0")
move_run(item ${OUT}/item_fight.pad 4000 SEED 2 CALLS GameMenu::Open --load ${DISC}/prepared/a_drink_in_the_bag.sav)
set(trace ${OUT}/item.jsonl)

file(STRINGS ${trace} events
     REGEX "\"op\":\"(GameMenu::Open|GameMenu::Closed|ItemSystem::Use|FighterAction::Change)\"")
# Brackets would keep CMake from splitting the patterns: "." stands for them.
road_expect_in_order(events "the menu's"
  "\"GameMenu::Open\""
  "\"ItemSystem::Use\",\"args\":.20,0."
  "\"GameMenu::Closed\"")

# The player's health and heat on either side of the menu: the last action
# change before it opened and the first after it closed; no fighter's
# action changes while it is open.
set(phase before)
foreach(line ${events})
  if(line MATCHES "GameMenu::Open")
    set(phase open)
  elseif(line MATCHES "GameMenu::Closed")
    set(phase after)
  elseif(line MATCHES "FighterAction::Change")
    if(phase STREQUAL "open")
      message(FATAL_ERROR "a fighter moved while the game menu was open: ${line}")
    endif()
    if(line MATCHES "\"args\":\\[0,-?[0-9]+,-?[0-9]+,([-0-9.e]+),([-0-9.e]+)\\]")
      if(phase STREQUAL "before")
        set(health_before ${CMAKE_MATCH_1})
        set(heat_before ${CMAKE_MATCH_2})
      elseif(NOT DEFINED health_after)
        set(health_after ${CMAKE_MATCH_1})
        set(heat_after ${CMAKE_MATCH_2})
      endif()
    endif()
  endif()
endforeach()
if(NOT DEFINED health_before OR NOT DEFINED health_after)
  message(FATAL_ERROR "no action change of the player on both sides of the menu")
endif()
foreach(v health_before health_after heat_before heat_after)
  string(REGEX REPLACE "\\..*" "" ${v} "${${v}}")
endforeach()
if(NOT health_before LESS 1000)
  message(FATAL_ERROR "the player was unhurt (${health_before}) when the drink was used")
endif()
math(EXPR healed "${health_after} - ${health_before}")
if(NOT healed EQUAL 60)
  message(FATAL_ERROR "the drink restored ${healed} health (${health_before} to ${health_after}), not 60")
endif()
# Walking regains about one heat a second: the drink's 40 stand out.
math(EXPR heated "${heat_after} - ${heat_before}")
if(heated LESS 40 OR heated GREATER 45)
  message(FATAL_ERROR "the drink gave ${heated} heat (${heat_before} to ${heat_after}), not 40")
endif()

# One drink of two is left in the bag; the fight's statistics (the play
# records' battle block, slot 9 at byte 74: 1 when no item was used) say
# an item was used.
file(READ ${OUT}/item.json records)
string(JSON left GET "${records}" ItemStore bag_counts 0)
if(NOT left EQUAL 1)
  message(FATAL_ERROR "the bag's first slot holds ${left} drinks, not 1")
endif()
string(JSON word GET "${records}" PlayRecords words 72)
math(EXPR no_item "(${word} >> 16) & 0xFFFF")
if(NOT no_item EQUAL 0)
  message(FATAL_ERROR "the fight's statistics say no item was used (word 72: ${word})")
endif()
