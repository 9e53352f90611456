# Moves of ordinary fights, unpinned by any special start file: the sample
# two against two (config/start_info_2v2.xml), each fight won by the
# player's side by knockout:
# - play_wall (SRC/wall_attack_fight.pad: dash at the opponent, kick twice,
#   and press the step button as soon as the game opens the leaning-target
#   hint): the player's step at an enemy stunned against a wall is the wall
#   attack (49, the enemy taken along in 50, both in one frame); the final
#   blow starts the slow-down of a knockout (time scale kind 1 or 2), which
#   ends; every fighter is drawn inside the walls (|x|, |z| < 24) all fight
#   long, the wall attack's attacker on the arena side of its victim. Whether an enemy is flung head on into a wall at all is the
#   fight's luck: seed 7 is one where one is (no event of the fight can
#   bring it about; so are 8, 38 and 39);
# - play_dash (the same pad, seed 22): an armed enemy's dash ends in its
#   weapon's dash strike (2 -> 66), the computer's own choice, pinned by
#   the seed;
# - play_drop (the street-fight pad PADS/two_on_two.pad, seed 33, one of
#   the 10 of seeds 1 to 150 with a drop): a computer fighter, armed, lets its
#   weapon drop (0 -> 60) after it picked one up (61); armed, the computer
#   fighters mostly swing or throw their weapons, and a drop is their own
#   rare choice, pinned by the seed (no event of the player's can bring it
#   about; seed 4 lost its drop once a strike cut short kept the ground its
#   root had run).
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/FighterDraws.cmake)
set(start --disc-file config/start_info.xml=${DISC}/config/start_info_2v2.xml)

move_run(play_wall ${SRC}/wall_attack_fight.pad 7000 SEED 7 CALLS "ObjectManager::CreateCharacter,Figure::Draw" ${start})
set(trace ${OUT}/play_wall.jsonl)
fighter_figures(${trace} figures)
list(LENGTH figures built)
if(built LESS 4)
  message(FATAL_ERROR "play_wall: only ${built} fighter figures were built: ${figures}")
endif()
foreach(slot 0 1 2 3)
  list(GET figures ${slot} id)
  fighter_draws_inside(${trace} ${id} 24 draws)
endforeach()
move_frame_changes(${trace} 0 player)
move_first(player 0 49 0 attack)
if(attack EQUAL -1)
  message(FATAL_ERROR "play_wall: the player never made the wall attack (0 -> 49): ${player}")
endif()
move_get(player ${attack} a)
# The step answers the hint: pressed the frame after the hint opened.
move_events(${trace} "BattleButtonPrompt::Open" prompts)
list(FILTER prompts INCLUDE REGEX "\\|3$")
set(hinted -1)
foreach(p ${prompts})
  string(REPLACE "|" ";" f "${p}")
  list(GET f 0 at)
  if(at LESS_EQUAL a_frame)
    set(hinted ${at})
  endif()
endforeach()
math(EXPR lag "${a_frame} - ${hinted}")
if(hinted EQUAL -1 OR lag GREATER 2)
  message(FATAL_ERROR "play_wall: the wall attack of frame ${a_frame} did not answer the leaning-target hint (${prompts})")
endif()
set(victim -1)
foreach(slot 2 3)
  move_frame_changes(${trace} ${slot} enemy)
  move_change_at(enemy ${a_frame} 36 50 taken)
  if(NOT taken EQUAL -1)
    set(victim ${slot})
  endif()
endforeach()
if(victim EQUAL -1)
  message(FATAL_ERROR "play_wall: the wall attack of frame ${a_frame} took no leaning enemy along (36 -> 50)")
endif()
move_events(${trace} "BattleTimeScale::Start" slowed)
move_events(${trace} "BattleTimeScale::End" resumed)
if(NOT slowed MATCHES "\\|[12]$" AND NOT slowed MATCHES "\\|[12];")
  message(FATAL_ERROR "play_wall: the final blow started no knockout slow-down (frame|slot|kind): ${slowed}")
endif()
if(NOT resumed)
  message(FATAL_ERROR "play_wall: the slow-down never ended: ${slowed}")
endif()

move_run(play_dash ${SRC}/wall_attack_fight.pad 7000 SEED 22 ${start})
set(dash_strike -1)
foreach(slot 2 3)
  move_frame_changes(${OUT}/play_dash.jsonl ${slot} enemy)
  move_first(enemy 2 66 0 at)
  if(NOT at EQUAL -1)
    set(dash_strike ${slot})
  endif()
endforeach()
if(dash_strike EQUAL -1)
  message(FATAL_ERROR "play_dash: no armed enemy dash-struck with its weapon (2 -> 66)")
endif()

move_run(play_drop ${PADS}/two_on_two.pad 7000 SEED 33 ${start})
set(dropper -1)
foreach(slot 1 2 3)
  move_frame_changes(${OUT}/play_drop.jsonl ${slot} fighter)
  move_first(fighter "*" 61 0 picked)
  if(NOT picked EQUAL -1)
    move_first(fighter 0 60 ${picked} dropped)
    if(NOT dropped EQUAL -1 AND dropper EQUAL -1)
      set(dropper ${slot})
    endif()
  endif()
endforeach()
if(dropper EQUAL -1)
  message(FATAL_ERROR "play_drop: no computer fighter let a weapon it picked up (61) drop (0 -> 60)")
endif()
