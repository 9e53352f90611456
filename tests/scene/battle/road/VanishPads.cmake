# The vanish kinds road's pads (battle_vanish_kinds.cmake): each reacts to
# the fight, its own header comment says how.
#
#   include(VanishPads.cmake)
#   vanish_pad(<kind> <file>)        kind: partner, kick or armour
# or, from a shell:
#   cmake -DKIND=<kind> -DPAD=<file> -P VanishPads.cmake
#
# partner: the player stands while the partner's vanish blows strike, then
#          kicks the brawler out;
# kick:    the player charges its vanish kicks briefly, round after round;
# armour:  the player kicks, and at once whenever the enemy starts a charge.
# A pad script cannot go back to an earlier wait, so the kick and armour
# pads hold 40 waits, each 10000 script frames long: its cues 3000 frames
# apart, each with its branch; the first cue met in a frame wins.

# _vp_line(<text var> <frame> <held> [<x> <y>]): a pad line at the frame
# the expression <frame> gives, the stick at rest unless given.
macro(_vp_line var at held)
  math(EXPR _vp_frame "${at}")
  if(${ARGC} GREATER 3)
    string(APPEND ${var} "${_vp_frame} ${held} ${ARGV3} ${ARGV4}\n")
  else()
    string(APPEND ${var} "${_vp_frame} ${held} 0 0\n")
  endif()
endmacro()

# _vp_cue(<text var> <frame> <word> <event...>): a cue line (on or or).
macro(_vp_cue var at word)
  math(EXPR _vp_frame "${at}")
  string(REPLACE ";" " " _vp_event "${ARGN}")
  string(APPEND ${var} "${_vp_frame} ${word} ${_vp_event}\n")
endmacro()

# _vp_again(<text var> <frame>): the branch plays again from its cue until
# the next wait is met.
macro(_vp_again var at)
  math(EXPR _vp_frame "${at}")
  string(APPEND ${var} "${_vp_frame} again\n")
endmacro()

# _vp_opening(<text var>): the intro skipped with CIRCLE in its second
# frame, then a wait for the fight to run (flow state 5); it runs from 101.
macro(_vp_opening var)
  string(APPEND ${var} "10 on BattleIntro::Step 0\n11 0x2000 0 0\n13 0x0000 0 0\n100 on BattleFlow::State 5\n")
endmacro()

# _vp_kicks(<text var> <frame> <end var>): a round of kicks from <frame>: a
# step toward the enemy (the stick forward 9 frames) and three kicks 12
# frames apart, then `again` at the round's end, 90 frames on.
macro(_vp_kicks var at)
  _vp_line(${var} "${at}" 0x0000 0 100)
  _vp_line(${var} "${at} + 9" 0x0000)
  foreach(_vp_k 0 1 2)
    _vp_line(${var} "${at} + 10 + 12 * ${_vp_k}" 0x1000)
    _vp_line(${var} "${at} + 16 + 12 * ${_vp_k}" 0x0000)
  endforeach()
  _vp_again(${var} "${at} + 90")
endmacro()

# _vp_charge(<text var> <frame>): the player walks in (the stick forward
# from 40 frames on) and holds TRIANGLE for 30 frames, then `again` 120
# frames on.
macro(_vp_charge var at)
  _vp_line(${var} "${at} + 40" 0x0000 0 100)
  _vp_line(${var} "${at} + 80" 0x1000)
  _vp_line(${var} "${at} + 110" 0x0000)
  _vp_again(${var} "${at} + 120")
endmacro()

# _vp_mash(<text var> <frame>): CROSS every 4 frames for 60 frames (a
# fighter down or held leaves sooner).
macro(_vp_mash var at)
  foreach(_vp_k RANGE 0 14)
    _vp_line(${var} "${at} + 4 * ${_vp_k}" 0x4000)
    _vp_line(${var} "${at} + 4 * ${_vp_k} + 2" 0x0000)
  endforeach()
endmacro()

# _vp_result(<text var> <frame>): CIRCLE and CROSS tapped in turn through
# the result screen.
macro(_vp_result var at)
  foreach(_vp_k RANGE 0 39)
    math(EXPR _vp_down "${at} + 1 + 20 * ${_vp_k}")
    _vp_line(${var} "${_vp_down}" 0x2000)
    _vp_line(${var} "${_vp_down} + 2" 0x0000)
    _vp_line(${var} "${_vp_down} + 10" 0x4000)
    _vp_line(${var} "${_vp_down} + 12" 0x0000)
  endforeach()
endmacro()

# The partner's pad: the partner's first two vanish blows on the brawler
# (ApplyDamage 1 2 0 1) only lean the stick; from the third the rounds of
# kicks run to the knockout.
function(_vp_partner file)
  file(WRITE ${file} [=[
# Pad script of the vanish kinds road's partner fights (battle_vanish_kinds.cmake),
# FRAME HELD [X Y], cue lines FRAME on|or EVENT [VALUE...], FRAME again.
# The intro is skipped in its second frame and the fight waited for (flow
# state 5). The player stands while
# the partner (slot 1) charges its vanish strikes, until three of them have
# struck the brawler (ApplyDamage 1 2 0 1: partner on slot 2, no boss, a
# vanish blow); then it steps in and kicks, a round every 90 frames, to the
# knockout. Once the result screen is up (flow state 31) CIRCLE and CROSS are
# tapped in turn through it.
]=])
  set(text "")
  _vp_opening(text)
  foreach(f 10000 20000)
    _vp_cue(text ${f} on ActionAttack::ApplyDamage 1 2 0 1)
    _vp_line(text "${f} + 1" 0x0000 0 100)
    _vp_cue(text "${f} + 3000" or BattleFlow::State 31)
    _vp_result(text "${f} + 3000")
  endforeach()
  _vp_cue(text 30000 on ActionAttack::ApplyDamage 1 2 0 1)
  _vp_kicks(text 30001)
  _vp_cue(text 33000 or BattleFlow::State 31)
  _vp_result(text 33000)
  _vp_cue(text 40000 on BattleFlow::State 31)
  _vp_result(text 40000)
  file(APPEND ${file} "${text}")
endfunction()

# The player's vanish kicks: each charge the player starts (action 0 -> 16)
# is let go 6 frames on, within its wind-up.
function(_vp_kick file)
  file(WRITE ${file} [=[
# Pad script of the vanish kinds road's kick fights (battle_vanish_kinds.cmake),
# FRAME HELD [X Y], cue lines FRAME on|or EVENT [VALUE...], FRAME again.
# The intro is skipped in its second frame and the fight waited for (flow
# state 5). Then, round after round, the
# player walks in (the stick forward for 40 frames) and holds TRIANGLE for 30
# frames, until its vanish charge starts (action 0 -> 16); it lets go 6
# frames later, within the charge's wind-up, so every vanish kick is charged
# briefly (the wind-up's 28 of the 120 ticks). Each charge starts the rounds
# again, to the knockout. Knocked down with the mash prompt up (prompt 1) it
# presses CROSS every 4 frames for a while; once the result screen is up
# (flow state 31) CIRCLE and CROSS are tapped in turn through it.
]=])
  set(text "")
  _vp_opening(text)
  _vp_charge(text 101)
  file(APPEND ${file} "${text}")
  # The text goes out a wait at a time: appending to one long text is slow.
  foreach(wait RANGE 1 40)
    math(EXPR f "${wait} * 10000")
    set(text "")
    _vp_cue(text ${f} on FighterAction::Change 0 0 16)
    _vp_line(text "${f} + 6" 0x0000)
    _vp_charge(text "${f} + 6")
    _vp_cue(text "${f} + 3000" or BattleButtonPrompt::Open 1)
    _vp_mash(text "${f} + 3001")
    # The walk-in's 40 frames overlap the mash's last ones.
    _vp_charge(text "${f} + 3021")
    _vp_cue(text "${f} + 6000" or BattleFlow::State 31)
    _vp_result(text "${f} + 6000")
    file(APPEND ${file} "${text}")
  endforeach()
endfunction()

# The enemy's armoured charge: each charge the enemy starts (action
# 0 -> 16) is met with three kicks at once.
function(_vp_armour file)
  file(WRITE ${file} [=[
# Pad script of the vanish kinds road's armour fight (battle_vanish_kinds.cmake),
# FRAME HELD [X Y], cue lines FRAME on|or EVENT [VALUE...], FRAME again.
# The intro is skipped in its second frame and the fight waited for (flow
# state 5). The player steps in and kicks
# (a round every 90 frames: the stick forward 9 frames, three weak kicks) to
# the knockout; each time the enemy starts charging its vanish strike (action
# 0 -> 16) it kicks three times at once, so its weak strikes meet the charge.
# Knocked down with the mash prompt up (prompt 1) it presses CROSS every 4
# frames for a while to leave sooner; once the result screen is up (flow
# state 31) CIRCLE and CROSS are tapped in turn through it.
]=])
  set(text "")
  _vp_opening(text)
  _vp_kicks(text 101)
  file(APPEND ${file} "${text}")
  foreach(wait RANGE 1 40)
    math(EXPR f "${wait} * 10000")
    set(text "")
    _vp_cue(text ${f} on FighterAction::Change 1 0 16)
    foreach(k 0 1 2)
      _vp_line(text "${f} + 1 + 12 * ${k}" 0x1000)
      _vp_line(text "${f} + 7 + 12 * ${k}" 0x0000)
    endforeach()
    _vp_kicks(text "${f} + 90")
    _vp_cue(text "${f} + 3000" or BattleButtonPrompt::Open 1)
    _vp_mash(text "${f} + 3001")
    _vp_kicks(text "${f} + 3061")
    _vp_cue(text "${f} + 6000" or BattleFlow::State 31)
    _vp_result(text "${f} + 6000")
    file(APPEND ${file} "${text}")
  endforeach()
endfunction()

function(vanish_pad kind file)
  if(kind STREQUAL "partner")
    _vp_partner(${file})
  elseif(kind STREQUAL "kick")
    _vp_kick(${file})
  elseif(kind STREQUAL "armour")
    _vp_armour(${file})
  else()
    message(FATAL_ERROR "vanish_pad: kind ${kind} is none of partner, kick, armour")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED KIND OR NOT DEFINED PAD)
    message(FATAL_ERROR "VanishPads.cmake: -DKIND= and -DPAD= are required")
  endif()
  vanish_pad(${KIND} ${PAD})
endif()
