# The sample two-against-two fight (config/start_info_2v2.xml read as the
# start file through --disc-file; the player in slot 1P by the street-fight
# pad PADS/two_on_two.pad, which reacts to the fight and taps through the
# result screen only once it is up; the others computer fighters; the
# battle's luck from -DSEED=, seed 4 unless given, though the pad wins on
# most seeds, bench/battle-outcomes) is decided by knockouts before time up,
# in the walled sample stage. With -DHOLD_THROW=1 (seed 3) the grappler grabs
# the partner just as the partner's own thrown weapon flies at the grappler:
# the grab-in keeps the pair out of its way and the hold plays out: the
# grappler throws the partner (41 -> 47, the partner 42 -> 48 and then reels,
# 25), so that the fight is decided.
# - after the intro (played whole: the pad script's skip comes while this
#   fight still loads) the four fighters start at the side mode's start
#   points (row 4: the player's side at (-5, -10) and (5, -10), the enemies
#   at (-5, 10), (5, 10));
# - the grappler in 4P takes up a weapon lying on the stage (its guard
#   changes to the pick-up, 3 -> 61) and swings it (63, 64 or 66);
# - both sides land blows; the judge logs a knockout of each enemy and rules
#   the player's side the winner by knockout; the written-back records hold
#   that result (BattleSetup's mode word 0);
# - no fighter is ever drawn outside the walls (|x|, |z| < 24);
# - the enemy knocked out first fades and leaves (is no longer drawn), the
#   last one keeps lying to the end; no render-holder object is made.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/FighterDraws.cmake)
foreach(v HOSTCORE DISC OUT PADS)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "battle_two_on_two.cmake: -D${v}= is required")
  endif()
endforeach()
if(NOT DEFINED SEED)
  set(SEED 4)
endif()
file(MAKE_DIRECTORY ${OUT})
set(trace ${OUT}/two_on_two.jsonl)
set(records ${OUT}/two_on_two_records.json)

road_run_battle(${HOSTCORE} --disc ${DISC} --scene 2 --frames 7000 --verbose --seed ${SEED}
                --pad ${PADS}/two_on_two.pad --disc-file config/start_info.xml=${DISC}/config/start_info_2v2.xml
                --trace-events ${trace} --records-out ${records}
                --trace-calls ObjectManager::CreateCharacter,Figure::Draw,ObjectManager::CreateRenderObject)
if(NOT console MATCHES "vs_mode=2_vs_2" OR NOT console MATCHES "P3: id= 2002 [^\n]*enemy=yes"
   OR NOT console MATCHES "P4: id= 2003 [^\n]*enemy=yes" OR NOT console MATCHES "P2: id= 2001 [^\n]*enemy=no")
  message(FATAL_ERROR "the start file did not set up two against two with the enemies in 3P and 4P:\n${console}")
endif()

# The grappler's hold on the partner ends in its throw.
if(HOLD_THROW)
  file(STRINGS ${trace} changes REGEX "\"op\":\"FighterAction::Change\"")
  road_expect_in_order(changes "the grappler's throw from a hold"
    "\"args\":.3,6,41," "\"args\":.3,41,47," "\"args\":.1,42,48," "\"args\":.1,48,25,")
endif()

# The fighters' figures, in slot order.
fighter_figures(${trace} figures)
list(LENGTH figures n)
if(NOT n EQUAL 4)
  message(FATAL_ERROR "the battle built ${n} fighter figures, not 4: ${figures}")
endif()

# The intro stages each side before the fight: the start points hold from
# its end on.
file(STRINGS ${trace} ended REGEX "\"op\":\"BattleIntro::Step\",\"args\":\\[300\\]")
if(NOT ended)
  message(FATAL_ERROR "the intro never ended")
endif()
string(JSON intro_end GET "${ended}" frame)

# Start points and the walls, from every draw of each figure.
set(starts "-5,-10" "5,-10" "-5,10" "5,10")
set(last_drawn)
foreach(slot 0 1 2 3)
  list(GET figures ${slot} id)
  list(GET starts ${slot} start)
  fighter_draws_inside(${trace} ${id} 24 draws)
  fighter_draw_from(${trace} ${id} 24 ${intro_end} first)
  if(NOT first)
    message(FATAL_ERROR "slot ${slot} was not drawn after the intro")
  endif()
  string(JSON x GET "${first}" args 1)
  string(JSON z GET "${first}" args 3)
  string(REPLACE "," ";" want "${start}")
  list(GET want 0 wx)
  list(GET want 1 wz)
  if(NOT x EQUAL wx OR NOT z EQUAL wz)
    message(FATAL_ERROR "slot ${slot} first stood at (${x}, ${z}), not at its start point (${wx}, ${wz})")
  endif()
  list(GET draws -1 lastDraw)
  string(JSON frame GET "${lastDraw}" frame)
  list(APPEND last_drawn ${frame})
endforeach()

# The grappler goes for the stage's weapons.
file(STRINGS ${trace} grappler REGEX "\"op\":\"FighterAction::Change\",\"args\":\\[3,")
if(NOT grappler MATCHES "\"args\":\\[3,3,61," OR NOT grappler MATCHES "\"args\":\\[3,[0-9]+,6[346],")
  message(FATAL_ERROR "the grappler in 4P did not take up a weapon and swing it:\n${grappler}")
endif()

# Blows on both sides.
file(STRINGS ${trace} hits REGEX "\"op\":\"ActionAttack::StrikeHit\"")
set(player_side 0)
set(enemy_side 0)
foreach(line ${hits})
  string(JSON attacker GET "${line}" args 0)
  if(attacker LESS 2)
    math(EXPR player_side "${player_side} + 1")
  else()
    math(EXPR enemy_side "${enemy_side} + 1")
  endif()
endforeach()
if(player_side EQUAL 0 OR enemy_side EQUAL 0)
  message(FATAL_ERROR "blows landed by the player's side: ${player_side}, by the enemies: ${enemy_side}")
endif()

# Each enemy's knockout is logged; the judge decides by knockout before time up.
file(STRINGS ${trace} logged REGEX "\"op\":\"BattleJudge::LogEvent\"")
set(out_order)
foreach(line ${logged})
  string(JSON victim GET "${line}" args 2)
  list(APPEND out_order ${victim})
endforeach()
foreach(slot 2 3)
  list(FIND out_order ${slot} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no knockout of slot ${slot} was logged:\n${logged}")
  endif()
endforeach()
file(STRINGS ${trace} judged REGEX "\"op\":\"BattleJudge::Result\"")
if(NOT judged MATCHES "\"args\":\\[0,\"knockout\",\"player\",0,101\\]}$")
  message(FATAL_ERROR "the judge did not rule the player's side the winner by knockout: ${judged}")
endif()

# The first enemy out faded and left the stage; the last one lies to the end.
list(GET out_order 0 first_out)
list(GET out_order -1 last_out)
list(GET last_drawn ${first_out} gone_at)
list(GET last_drawn ${last_out} lying_at)
if(NOT gone_at LESS lying_at)
  message(FATAL_ERROR "slot ${first_out}, out first, was drawn to frame ${gone_at}, as long as slot ${last_out}")
endif()
file(STRINGS ${trace} holders REGEX "\"op\":\"ObjectManager::CreateRenderObject\"")
if(holders)
  message(FATAL_ERROR "the render holder was filled outside an ad hoc battle:\n${holders}")
endif()

# The written-back records: the player's side won.
file(READ ${records} json)
string(JSON result GET "${json}" BattleSetup mode_word)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "BattleSetup's written-back mode word is ${result}, not 0 (the player's side won)")
endif()
