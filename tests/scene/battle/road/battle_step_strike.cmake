# A strike out of a dodging step (config/start_info_step_strike.xml,
# SRC/step_strike.pad, seed 6). The player of the prepared game
# prepared/a_light_step.sav owns the window skill, so its steps have a dodge
# window; the enemy's blows reach a full step. The enemy punches (8) and the
# player steps (1) into it: the punch misses inside the window and is
# countered (cue 28, the punch's heat of 30 to the player, whose health is
# untouched), the step hands over to the step strike (15), whose hit (its
# record's damage 110, scaled to 88) takes the enemy from 480 health (its
# 600 x 0.8, the enemy health factor of difficulty 0) to 392 and staggers it
# (23). The fight goes on to the player's knockout win.
# The same pad without the prepared game (seed 8: the enemy punches in the
# same frame, and, unlike under seed 6, where the player's kicks step in and
# win, the fight ends in the enemy's knockout win): the player's step has no
# window, the punch lands on the stepping player (23) and no step strike
# follows; on the way the player, down on a knee, rises from it (34 -> 39).
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
move_run(step_strike ${SRC}/step_strike.pad 3000 SEED 6 CALLS SePlayer::PlayCue
         --disc-file config/start_info.xml=${DISC}/config/start_info_step_strike.xml
         --load ${DISC}/prepared/a_light_step.sav)
set(trace ${OUT}/step_strike.jsonl)

# (Square brackets would keep a CMake list from splitting: "." stands for them.)
set(c "\"op\":\"FighterAction::Change\",\"args\":.")
set(hit "\"op\":\"ActionAttack::StrikeHit\",\"args\":.")
set(wanted "\"op\":\"(FighterAction::Change|ActionAttack::StrikeHit)\"|\"op\":\"SePlayer::PlayCue\",\"args\":.[0-9]+,28,")
file(STRINGS ${trace} events REGEX "${wanted}")
road_expect_in_order(events "the step-strike road's"
  "${c}1,0,8,480," "${c}0,0,1,1000," "\"SePlayer::PlayCue\",\"args\":.[0-9]+,28,"
  "${c}0,1,15,1000," "${hit}0,1,88,392." "${c}1,8,23,392,")

# Between the step and the step strike's hit no blow lands on the player;
# the counter gives the player the punch's heat (the step's and the
# strike's starts carry the player's heat).
set(phase before)
foreach(line ${events})
  if(phase STREQUAL "before" AND line MATCHES "${c}0,0,1,")
    set(phase step)
    string(JSON heat_step GET "${line}" args 4)
  elseif(phase STREQUAL "step" AND line MATCHES "${c}0,1,15,")
    string(JSON heat_strike GET "${line}" args 4)
  elseif(phase STREQUAL "step" AND line MATCHES "${hit}0,1,")
    break()
  elseif(phase STREQUAL "step" AND line MATCHES "${hit}1,0,")
    message(FATAL_ERROR "a blow landed on the dodging player: ${line}")
  endif()
endforeach()
foreach(v heat_step heat_strike)
  string(REGEX REPLACE "\\..*" "" ${v} "${${v}}")
endforeach()
math(EXPR gained "${heat_strike} - ${heat_step}")
if(NOT gained EQUAL 30)
  message(FATAL_ERROR "the dodge gave ${gained} heat (${heat_step} to ${heat_strike}), not the punch's 30")
endif()

# Without the window skill the same step is hit and never strikes back.
road_run(${HOSTCORE} --disc ${DISC} --scene 2 --frames 3000 --verbose --seed 8 --pad ${SRC}/step_strike.pad
         --disc-file config/start_info.xml=${DISC}/config/start_info_step_strike.xml
         --trace-events ${OUT}/step_strike_unskilled.jsonl
         --trace-calls SePlayer::PlayCue,MotionLibrary::Find,Figure::SetMotion)
road_expect_motions_found(${OUT}/step_strike_unskilled.jsonl)
if(NOT console MATCHES "battle: the enemy side won by knockout")
  message(FATAL_ERROR "the fight without the window skill did not end in the enemy's knockout:\n${console}")
endif()
file(STRINGS ${OUT}/step_strike_unskilled.jsonl plain REGEX "${wanted}")
road_expect_in_order(plain "the unskilled step's"
  "${c}1,0,8,480," "${c}0,0,1,1000," "${hit}1,0,72,928." "${c}0,1,23,928,")
move_kneel_rise(${OUT}/step_strike_unskilled.jsonl 0)
foreach(line ${plain})
  if(line MATCHES "${c}0,1,15,|\"SePlayer::PlayCue\"")
    message(FATAL_ERROR "a step without the window skill dodged: ${line}")
  endif()
endforeach()
