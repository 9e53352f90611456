# Catches in a fight: the player (SRC/catch_fight.pad: once the fight runs,
# punches and kicks in bursts, by turns) against a catcher (config/start_info_catch.xml, AI_020),
# which takes its counter stance (5) while the player throws a weak strike,
# so a later blow of the burst lands in its counter window (the stance
# motion's hit, frames 2-22) and is caught:
# - a kick (the right foot) by the kick catch: catcher 19, the caught kicker
#   20, in the same frame; once the pair is aligned and the catcher has
#   waited, both go on together into the counter, 21 and 22, and the caught
#   kicker takes the counter's blow: the catcher's row 150 hit of 80, at the
#   0.8 the fight's blows land at (the player's kick of 90 lands as 72), 64;
# - a punch (the right hand) by the punch catch: catcher 17, the caught
#   puncher 18, in the same frame; the catcher of catch style 0 hands over
#   to its charge strike (9) at the catch motion's frame D, and that strike
#   lands on the caught puncher before its catch motion ends: the trained
#   charge punch's 100 at 0.8, 80, and a reaction instead of neutral.
# Only the counter stance catches, and the player still wins by knockout.
# Seed 6 (FIGHT_SEED overrides it, for both fights): the catcher takes its
# stance when it chooses, and which blow of a burst it then catches, and
# whether its counters win it the fight, is the computer's fight (seeds 2-4,
# 6-8, 10 and 11 of 1-12 play it; under seeds 1 and 12 only one kind was
# caught, under 5 and 9 the catcher won). Striking into each stance at once
# catches the burst's blow all the same and loses more fights.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
if(NOT DEFINED FIGHT_SEED)
  set(FIGHT_SEED 6)
endif()

move_run(catch ${SRC}/catch_fight.pad 6000 SEED ${FIGHT_SEED}
         --disc-file config/start_info.xml=${DISC}/config/start_info_catch.xml)
move_frame_changes(${OUT}/catch.jsonl 0 player)
move_frame_changes(${OUT}/catch.jsonl 1 enemy)

set(kick_catches 0)
set(punch_catches 0)
list(LENGTH enemy count)
set(at 0)
foreach(c ${enemy})
  string(REPLACE "|" ";" f "${c}")
  list(GET f 0 frame)
  list(GET f 1 from)
  list(GET f 2 to)
  if(to MATCHES "^(17|19|68)$" AND NOT from EQUAL 5)
    message(FATAL_ERROR "the catcher caught a strike out of action ${from}, not its counter stance: ${c}")
  endif()
  math(EXPR next "${at} + 1")
  if(to EQUAL 19)
    move_change_in(player ${frame} 20 caught)
    if(caught EQUAL -1 OR next GREATER_EQUAL count)
      message(FATAL_ERROR "the kick catch of frame ${frame} took no caught kicker (20) with it: ${player}")
    endif()
    move_get(enemy ${next} counter)
    if(NOT counter_from EQUAL 19 OR NOT counter_to EQUAL 21)
      message(FATAL_ERROR "the kick catcher of frame ${frame} went on ${counter_from} -> ${counter_to}, "
                          "not into its counter (21)")
    endif()
    math(EXPR in "${caught} + 1")
    math(EXPR out "${caught} + 2")
    move_get(player ${caught} kicked)
    move_get(player ${in} struck)
    move_get(player ${out} freed)
    if(NOT struck_frame EQUAL counter_frame OR NOT struck_from EQUAL 20 OR NOT struck_to EQUAL 22 OR
       NOT freed_from EQUAL 22)
      message(FATAL_ERROR "the caught kicker of frame ${frame} did not go 20 -> 22 with the counter of frame "
                          "${counter_frame} and on out of it: ${struck_frame}: ${struck_from} -> ${struck_to}, "
                          "${freed_frame}: ${freed_from} -> ${freed_to}")
    endif()
    math(EXPR loss "${kicked_health} - ${freed_health}")
    if(NOT loss EQUAL 64)
      message(FATAL_ERROR "the kick catch of frame ${frame} cost the caught kicker ${loss} health "
                          "(${kicked_health} -> ${freed_health}), not the counter's 64")
    endif()
    math(EXPR kick_catches "${kick_catches} + 1")
  elseif(to EQUAL 17)
    move_change_in(player ${frame} 18 caught)
    if(caught EQUAL -1 OR next GREATER_EQUAL count)
      message(FATAL_ERROR "the punch catch of frame ${frame} took no caught puncher (18) with it: ${player}")
    endif()
    move_get(enemy ${next} handover)
    if(NOT handover_from EQUAL 17 OR NOT handover_to EQUAL 9 OR NOT handover_frame GREATER frame)
      message(FATAL_ERROR "the punch catcher of frame ${frame} went on ${handover_from} -> ${handover_to} at "
                          "${handover_frame}, not into its charge strike (9)")
    endif()
    math(EXPR back "${caught} + 1")
    move_get(player ${caught} punched)
    move_get(player ${back} released)
    math(EXPR after "${next} + 1")
    set(struck_in 1)
    if(after LESS count)
      move_get(enemy ${after} striker)
      if(striker_frame LESS released_frame)
        set(struck_in 0)
      endif()
    endif()
    math(EXPR loss "${punched_health} - ${released_health}")
    if(NOT released_from EQUAL 18 OR released_to EQUAL 0 OR released_frame LESS handover_frame OR
       NOT struck_in OR NOT loss EQUAL 80)
      message(FATAL_ERROR "the caught puncher of frame ${frame} left the catch ${released_from} -> "
                          "${released_to} at ${released_frame} with ${loss} health lost: not struck by the "
                          "catcher's charge strike of frame ${handover_frame} (80, into a reaction)")
    endif()
    math(EXPR punch_catches "${punch_catches} + 1")
  endif()
  set(at ${next})
endforeach()
if(kick_catches EQUAL 0 OR punch_catches EQUAL 0)
  message(FATAL_ERROR "the catcher caught ${kick_catches} kicks and ${punch_catches} punches: it should catch "
                      "both")
endif()
move_knockouts(${OUT}/catch.jsonl kos)
if(NOT kos MATCHES "^1\\|")
  message(FATAL_ERROR "the catcher (slot 1) was not the one knocked out: ${kos}")
endif()

# The weapon catch (config/start_info_catch_weapon.xml, the same catcher;
# SRC/catch_weapon_fight.pad): the player picks up the weapon lying by its
# start (3 -> 61) and swings it (63) into the catcher's counter stance. The
# catcher takes the swing with the weapon catch, 5 -> 68, the player going
# 63 -> 69 in the same frame; while the catcher's motion passes its take
# frame the weapon of kind 1 changes hands (ActionCatch::TakeWeapon: slot 1
# from slot 0), and the disarmed player takes the catch's blow, 60 at the
# fight's 0.8: 48. Both leave the catch together, the player unarmed, and it
# still wins by knockout. Seed 6: the catcher takes its stance as a swing
# starts, and whether the stance catches it is the catcher's (the weapon
# breaks after four blows landed; under seeds 1-3 it broke on the catcher
# uncaught).
move_run(catch_weapon ${SRC}/catch_weapon_fight.pad 6000 SEED ${FIGHT_SEED}
         --disc-file config/start_info.xml=${DISC}/config/start_info_catch_weapon.xml)
move_frame_changes(${OUT}/catch_weapon.jsonl 0 armed)
move_frame_changes(${OUT}/catch_weapon.jsonl 1 catcher)
move_first(armed 3 61 0 pick)
move_first(armed "*" 63 0 swing)
move_first(catcher "*" 68 0 wcatch)
if(pick EQUAL -1 OR swing LESS pick OR wcatch EQUAL -1)
  message(FATAL_ERROR "no weapon catch of a swing after the player picked the weapon up: ${armed} / ${catcher}")
endif()
move_get(catcher ${wcatch} took)
math(EXPR after "${wcatch} + 1")
move_get(catcher ${after} done)
move_first(armed 63 69 ${swing} held)
if(NOT took_from EQUAL 5 OR held EQUAL -1)
  message(FATAL_ERROR "the weapon catch of frame ${took_frame} came out of action ${took_from} (not the counter "
                      "stance) or took no swinging player with it: ${armed}")
endif()
move_get(armed ${held} swung)
math(EXPR out "${held} + 1")
move_get(armed ${out} disarmed)
math(EXPR loss "${swung_health} - ${disarmed_health}")
if(NOT swung_frame EQUAL took_frame OR NOT disarmed_from EQUAL 69 OR NOT disarmed_to EQUAL 0 OR
   NOT done_from EQUAL 68 OR NOT done_to EQUAL 0 OR NOT disarmed_frame EQUAL done_frame OR NOT loss EQUAL 48)
  message(FATAL_ERROR "the weapon catch of frame ${took_frame} did not play out: the player went 63 -> 69 at "
                      "${swung_frame} and ${disarmed_from} -> ${disarmed_to} at ${disarmed_frame} losing ${loss} "
                      "(not 48), the catcher ${done_from} -> ${done_to} at ${done_frame}")
endif()
move_events(${OUT}/catch_weapon.jsonl "ActionCatch::TakeWeapon" takes)
list(LENGTH takes taken)
if(NOT taken EQUAL 1)
  message(FATAL_ERROR "the weapon changed hands ${taken} times, not once: ${takes}")
endif()
string(REPLACE "|" ";" t "${takes}")
list(GET t 0 take_frame)
list(GET t 1 take_to)
list(GET t 2 take_from)
list(GET t 4 take_kind)
if(NOT take_to EQUAL 1 OR NOT take_from EQUAL 0 OR NOT take_kind EQUAL 1 OR take_frame LESS_EQUAL took_frame OR
   take_frame GREATER done_frame)
  message(FATAL_ERROR "the weapon changed hands ${takes} (frame|to|from|type|kind), not to the catcher from the "
                      "player within its catch (${took_frame} to ${done_frame})")
endif()
move_first(armed "*" 63 ${out} swung_again)
if(NOT swung_again EQUAL -1)
  message(FATAL_ERROR "the disarmed player swung a weapon again: ${armed}")
endif()
move_knockouts(${OUT}/catch_weapon.jsonl kos)
if(NOT kos MATCHES "^1\\|")
  message(FATAL_ERROR "the catcher (slot 1) was not the one knocked out in the weapon catch fight: ${kos}")
endif()
