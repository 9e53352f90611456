# A guard charm used in a fight: the prepared game carries one charm (item
# 21, a type-5 item that raises the guard buff by 20) in the bag's first
# slot; the pad (SRC/item_guard_fight.pad) opens START's game menu once the
# enemy has landed its first blow, CIRCLE uses the charm and START closes
# the menu, and the player lets the enemy land another blow before it
# fights on. From then on every enemy blow on the player deals 0.8 of its
# damage, while the player's own blows keep theirs; the fight goes on to the
# player's knockout win. The fight is the plain street fight
# (config/start_info_street.xml, the street enemy AI_000): the enemy's
# strikes deal 72 or 56, the player's kicks 72. The pad reacts to the fight, so any seed plays it (FIGHT_SEED, 3
# when not given).
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
if(NOT DEFINED FIGHT_SEED)
  set(FIGHT_SEED 3)
endif()
move_run(item_guard ${SRC}/item_guard_fight.pad 4000 SEED ${FIGHT_SEED} CALLS GameMenu::Open --load ${DISC}/prepared/a_charm_in_the_bag.sav
         --disc-file config/start_info.xml=${DISC}/config/start_info_street.xml)
set(trace ${OUT}/item_guard.jsonl)

file(STRINGS ${trace} events REGEX "\"op\":\"(GameMenu::Open|GameMenu::Closed|ItemSystem::Use|ActionAttack::StrikeHit)\"")
# Brackets would keep CMake from splitting the patterns: "." stands for them.
road_expect_in_order(events "the guard charm's"
  "\"ActionAttack::StrikeHit\",\"args\":.1,0,(72,928|56,944)."
  "\"GameMenu::Open\""
  "\"ItemSystem::Use\",\"args\":.21,0."
  "\"GameMenu::Closed\""
  "\"ActionAttack::StrikeHit\",\"args\":.1,0,(57\\.6|44\\.8)")

# Every blow before the menu deals its full damage (the enemy's 72 or 56,
# the player's 72); after it the enemy's blows on the player deal 0.8 of
# theirs (57.6 or 44.8), the player's on the enemy still 72.
set(phase before)
set(guarded 0)
foreach(line ${events})
  if(line MATCHES "GameMenu::Closed")
    set(phase after)
  elseif(line MATCHES "\"ActionAttack::StrikeHit\",\"args\":\\[([0-9]+),([0-9]+),([-0-9.e]+),")
    set(attacker ${CMAKE_MATCH_1})
    set(damage ${CMAKE_MATCH_3})
    if(attacker EQUAL 0)
      set(want "^72$")
    elseif(phase STREQUAL "after")
      set(want "^(57\\.6|44\\.8)")
      math(EXPR guarded "${guarded} + 1")
    else()
      set(want "^(72|56)$")
    endif()
    if(NOT damage MATCHES "${want}")
      message(FATAL_ERROR "a blow of slot ${attacker} ${phase} the charm dealt ${damage}: ${line}")
    endif()
  endif()
endforeach()
if(guarded EQUAL 0)
  message(FATAL_ERROR "no enemy blow landed on the player after the charm")
endif()

# The charm is spent from the bag; the fight's statistics say an item was
# used (the play records' battle block, word 72's high half 0).
file(READ ${OUT}/item_guard.json records)
# (The written-back records leave out empty entries.)
string(JSON left ERROR_VARIABLE none GET "${records}" ItemStore bag_counts 0)
if(none STREQUAL "NOTFOUND" AND NOT left EQUAL 0)
  message(FATAL_ERROR "the bag's first slot still holds ${left} charms")
endif()
string(JSON word GET "${records}" PlayRecords words 72)
math(EXPR no_item "(${word} >> 16) & 0xFFFF")
if(NOT no_item EQUAL 0)
  message(FATAL_ERROR "the fight's statistics say no item was used (word 72: ${word})")
endif()
