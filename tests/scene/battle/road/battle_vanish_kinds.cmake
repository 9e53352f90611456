# Vanish kinds in play: the first fights give the partner (2P, AI_014,
# which mostly charges its vanish strike) vanish sets whose kinds (hostcore's
# vanish-kind table) act in the hit checks or the charge, against the
# brawler, and the player kicks the brawler out once the partner's third
# vanish blow has struck (the partner pad of VanishPads.cmake);
# in the last ones the player's own vanish sets act. The full charge
# limit is 120 ticks; a charge held to it ends one frame (2 ticks) past it,
# so a fully charged second stagger draw has the chance
# 122 / 120 x 0.25 + 0.25 = 0.5041.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/VanishPads.cmake)

# The pads (VanishPads.cmake), written into OUT for the runs.
file(MAKE_DIRECTORY ${OUT})
vanish_pad(partner ${OUT}/vanish_kinds_fight.pad)
vanish_pad(kick ${OUT}/vanish_kick_fight.pad)
vanish_pad(armour ${OUT}/vanish_armour_fight.pad)

# vanish_run(<set> <pad> <seed> <out var> [EVENTS <regex>] [CALLS <calls>]): the
# move run vanish_<set> of config/start_info_vanish_<set>.xml with OUT/<pad>
# and the seed; its trace lines that match the regex (without one, the
# vanish kinds' own events) in <out var>.
# Square brackets would keep CMake from splitting the patterns: "." stands for them.
function(vanish_run which pad seed out_var)
  cmake_parse_arguments(V "" "EVENTS;CALLS" "" ${ARGN})
  if(NOT V_EVENTS)
    set(V_EVENTS "\"op\":\"(ActionAttack::(StrikeHit|ShrinkStamina|VanishStagger)|ActionK1::ShortCharge)\"")
  endif()
  set(calls)
  if(V_CALLS)
    set(calls CALLS ${V_CALLS})
  endif()
  move_run(vanish_${which} ${OUT}/${pad} 6000 SEED ${seed} ${calls}
           --disc-file config/start_info.xml=${DISC}/config/start_info_vanish_${which}.xml)
  file(STRINGS ${OUT}/vanish_${which}.jsonl lines REGEX "${V_EVENTS}")
  set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()

# The stamina set (config/start_info_vanish_stamina.xml, seed 1; every seed
# of 1 to 12 but 3 gives it: under 3 the brawler falls to the partner's vanish
# kicks before a vanish punch lands): the
# partner's vanish punch (set 4, kind 1) takes 100 off the brawler's stamina
# maximum, which the floor of 40 holds.
vanish_run(stamina vanish_kinds_fight.pad 1 events)
set(shrinks 0)
foreach(line ${events})
  if(line MATCHES "ShrinkStamina\",\"args\":.([0-9]+),([0-9]+)[.0-9]*,([0-9.]+).")
    math(EXPR shrinks "${shrinks} + 1")
    if(NOT CMAKE_MATCH_1 EQUAL 2 OR CMAKE_MATCH_2 LESS 40 OR CMAKE_MATCH_2 GREATER_EQUAL 140
       OR NOT CMAKE_MATCH_3 STREQUAL "40")
      message(FATAL_ERROR "the vanish punch left slot ${CMAKE_MATCH_1}'s stamina maximum of ${CMAKE_MATCH_2} at "
                          "${CMAKE_MATCH_3}, not 100 lower held at the floor of 40")
    endif()
  elseif(line MATCHES "ShortCharge")
    message(FATAL_ERROR "a set without the short charge cut its limit: ${line}")
  endif()
endforeach()
if(shrinks EQUAL 0)
  message(FATAL_ERROR "no vanish punch shrank the brawler's stamina maximum")
endif()

# The charge set (config/start_info_vanish_charge.xml, seed 6): every
# vanish kick (set 7, kind 7) charges to 0.4 of the full limit (48 of 120
# ticks), while the
# fully charged vanish punch (set 3, kind 3) keeps the full limit, strikes
# for the full 120 x 1.8 = 216 and draws the second stagger chance, which
# fails. How long the computer partner holds a charge is its AI's luck, which
# no event the pad sees can steer, hence the seed: the partner lets go after
# 75 to 105 ticks as it decides, and a full charge with the failed draw
# comes under seeds 6 and 9 of 1 to 12; the punch may come before the kick.
vanish_run(charge vanish_kinds_fight.pad 6 events)
road_expect_in_order(events "the charge set's" "\"ActionK1::ShortCharge\",\"args\":.1,48.")
road_expect_in_order(events "the charge set's"
  "\"ActionAttack::VanishStagger\",\"args\":.1,2,0\\.50416[0-9]*,0."
  "\"ActionAttack::StrikeHit\",\"args\":.1,2,216\\.0")
foreach(line ${events})
  if(line MATCHES "ShortCharge\",\"args\":.([0-9]+),([0-9.]+).")
    if(NOT CMAKE_MATCH_1 EQUAL 1 OR NOT CMAKE_MATCH_2 STREQUAL "48")
      message(FATAL_ERROR "slot ${CMAKE_MATCH_1} cut its vanish charge to ${CMAKE_MATCH_2} ticks, not 48")
    endif()
  elseif(line MATCHES "ShrinkStamina")
    message(FATAL_ERROR "a set without the stamina kind shrank a maximum: ${line}")
  endif()
endforeach()

# The heat set (config/start_info_vanish_heat.xml, seed 20: whether one of the
# partner's first charges, before its heat is full, strikes nothing is its
# AI's luck and the brawler's, which the pad cannot steer; of seeds 1 to 20
# only 20 gives it): while the
# partner charges its vanish punch (set 6, kind 6) its heat builds, which no
# other set's charge does (a fighter out of neutral gains none on its own):
# a charge that strikes nothing ends with more heat than it began. Its
# vanish kick (set 4, kind 2) blows the brawler away into the stunned slide
# (0x84E0F87A or 0x84E0F87E, the motions that carry a hit), where its punch
# blows it away plainly.
vanish_run(heat vanish_kinds_fight.pad 20 events CALLS Figure::SetMotion
  EVENTS "\"op\":\"(FighterAction::Change\",\"args\":.[12],|ActionAttack::ApplyDamage\",\"args\":.1,|Figure::SetMotion)")
set(charging "")
set(built 0)
set(blown -1)
set(stunned 0)
foreach(line ${events})
  string(REGEX MATCH "\"frame\":([0-9]+)" m "${line}")
  set(frame ${CMAKE_MATCH_1})
  if(line MATCHES "Change\",\"args\":.1,[0-9]+,16,[0-9.]+,([0-9.e-]+)")
    set(charging ${CMAKE_MATCH_1})
  elseif(line MATCHES "ApplyDamage")
    set(charging "")
  elseif(line MATCHES "Change\",\"args\":.1,16,[0-9]+,[0-9.]+,([0-9.e-]+)")
    if(NOT charging STREQUAL "")
      # In hundredths: CMake compares integers only.
      string(REGEX REPLACE "^([0-9]+)\\.?([0-9]?[0-9]?).*" "\\1\\2" a "${charging}00")
      string(REGEX REPLACE "^([0-9]+)\\.?([0-9]?[0-9]?).*" "\\1\\2" b "${CMAKE_MATCH_1}00")
      if(b GREATER a)
        math(EXPR built "${built} + 1")
      endif()
    endif()
    set(charging "")
  elseif(line MATCHES "Change\",\"args\":.2,[0-9]+,32,")
    set(blown ${frame})
  elseif(NOT blown EQUAL -1 AND frame EQUAL blown
         AND line MATCHES "\"Figure::SetMotion\",\"args\":.\"#[0-9]+\",(2229336186|2229336190),")
    set(stunned 1)
  endif()
endforeach()
if(built EQUAL 0)
  message(FATAL_ERROR "no vanish charge of the heat set built the partner's heat")
endif()
if(NOT stunned)
  message(FATAL_ERROR "none of the brawler's blow-aways is the stunned slide")
endif()

# The armour set (config/start_info_vanish_armour.xml, seed 11): an
# enemy charging its vanish strike (set 8, kind 8) keeps charging through
# the player's weak strike: the blow lands (72) and the enemy's action does
# not change in that frame. The player kicks from the start and at once
# whenever the enemy starts a charge (the armour pad of VanishPads.cmake). Whether
# the player outlasts the enemy's charged strikes is the fight's luck: of
# seeds 1 to 16 only 11 gives a win with a weak strike through a charge.
vanish_run(armour vanish_armour_fight.pad 11 events
  EVENTS "\"op\":\"(FighterAction::Change|ActionAttack::StrikeHit)\",\"args\":.[01],")
set(enemy 0)
set(player 0)
set(hit -1)
set(kept 0)
foreach(line ${events})
  string(REGEX MATCH "\"frame\":([0-9]+)" m "${line}")
  set(frame ${CMAKE_MATCH_1})
  if(NOT hit EQUAL -1)
    if(frame GREATER hit)
      math(EXPR kept "${kept} + 1")
    endif()
    if(NOT frame EQUAL hit OR line MATCHES "Change\",\"args\":.1,")
      set(hit -1)
    endif()
  endif()
  if(line MATCHES "Change\",\"args\":.1,[0-9]+,([0-9]+),")
    set(enemy ${CMAKE_MATCH_1})
  elseif(line MATCHES "Change\",\"args\":.0,[0-9]+,([0-9]+),")
    set(player ${CMAKE_MATCH_1})
  elseif(line MATCHES "StrikeHit\",\"args\":.0,1," AND enemy EQUAL 16 AND player EQUAL 8)
    set(hit ${frame})
  endif()
endforeach()
if(kept EQUAL 0)
  message(FATAL_ERROR "no weak strike landed on the charging enemy without ending its charge")
endif()

# The kick set (config/start_info_vanish_kick.xml, seed 4): the player
# charges its vanish kick (set 3, kind 4) at the brawler and lets go within
# the wind-up (the kick pad of VanishPads.cmake), which leaves 28 of the 120 ticks
# charged; a kick whose plain stagger draw fails draws again with
# 28 / 120 x 0.25 + 0.25 = 0.3083. One such draw staggers, in the frame the
# kick lands. The punch set (1) has no kind and is never charged. Whether a
# second draw succeeds before the knockout is the draws' luck: seeds 4, 5,
# 9, 11 and 12 of 1 to 12 give it.
vanish_run(kick vanish_kick_fight.pad 4 events)
set(staggered -1)
set(landed 0)
foreach(line ${events})
  string(REGEX MATCH "\"frame\":([0-9]+)" m "${line}")
  set(frame ${CMAKE_MATCH_1})
  if(line MATCHES "VanishStagger\",\"args\":.([0-9]+),([0-9]+),([0-9.]+),([01]).")
    set(outcome ${CMAKE_MATCH_4})
    if(NOT CMAKE_MATCH_1 EQUAL 0 OR NOT CMAKE_MATCH_2 EQUAL 1 OR NOT CMAKE_MATCH_3 MATCHES "^0\\.30833")
      message(FATAL_ERROR "a second stagger draw other than the player's kick on the brawler at 0.3083: ${line}")
    endif()
    if(outcome EQUAL 1)
      set(staggered ${frame})
    endif()
  elseif(line MATCHES "StrikeHit\",\"args\":.0,1," AND frame EQUAL staggered)
    set(landed 1)
  elseif(line MATCHES "ShrinkStamina|ShortCharge")
    message(FATAL_ERROR "a set without that kind acted: ${line}")
  endif()
endforeach()
if(NOT landed)
  message(FATAL_ERROR "no charged vanish kick of kind 4 staggered the brawler on its second draw as it landed")
endif()

# The guard set (config/start_info_vanish_guard.xml, seed 1): the player
# charges its vanish kicks (set 10, kind 10) briefly (the kick pad of VanishPads.cmake)
# at a guarder (AI_017), which guards while it sees the charge. A guard
# holds against a vanish strike charged no further than half its limit,
# except one of kind 10: the kick lands through the guard, the guarder takes
# the blow (no guarded hit, action 4) and goes straight into its reaction.
vanish_run(guard vanish_kick_fight.pad 1 events
  EVENTS "\"op\":\"(ActionAttack::(StanceBroken|StrikeHit)\",\"args\":.0,1,|FighterAction::Change\",\"args\":.1,)")
set(broken -1)
set(landed 0)
set(through 0)
foreach(line ${events})
  string(REGEX MATCH "\"frame\":([0-9]+)" m "${line}")
  set(frame ${CMAKE_MATCH_1})
  if(line MATCHES "StanceBroken\",\"args\":.0,1,([0-9]+),([0-9]+),([0-9.e-]+).")
    set(stance ${CMAKE_MATCH_1})
    set(kind ${CMAKE_MATCH_2})
    set(share ${CMAKE_MATCH_3})
    # The share of the charge limit, below a half and above 0 (1 would be a
    # strike started fully charged).
    if(NOT stance MATCHES "^[34]$" OR NOT kind EQUAL 10 OR NOT share MATCHES "^0\\.[0-4][0-9]*$"
       OR share MATCHES "^0\\.0*$")
      message(FATAL_ERROR "a guard broken other than by a kind-10 vanish kick charged below half its limit: ${line}")
    endif()
    set(broken ${frame})
    set(landed 0)
  elseif(frame EQUAL broken AND line MATCHES "StrikeHit\",\"args\":.0,1,([0-9.]+),")
    if(CMAKE_MATCH_1 GREATER 0)
      set(landed 1)
    endif()
  elseif(frame EQUAL broken AND line MATCHES "Change\",\"args\":.1,[34],([0-9]+),")
    if(landed AND NOT CMAKE_MATCH_1 EQUAL 4 AND NOT CMAKE_MATCH_1 EQUAL 24)
      math(EXPR through "${through} + 1")
    endif()
    set(broken -1)
  endif()
endforeach()
if(through EQUAL 0)
  message(FATAL_ERROR "no briefly charged vanish kick of kind 10 landed through the guarder's guard")
endif()

# The catch set (config/start_info_vanish_catch.xml, seed 1): the same
# player with vanish sets 9 (kind 9) against a counter (AI_018), which takes
# its counter stance (action 5) while it sees the charge. A strike from the
# front in the stance's counter window is caught, except a vanish strike of
# kind 9: the kick lands through the open window and the counter goes
# straight into its reaction; nothing is caught in the whole fight.
vanish_run(catch vanish_kick_fight.pad 1 events
  EVENTS "\"op\":\"(ActionAttack::(StanceBroken|StrikeHit)\",\"args\":.0,1,|FighterAction::Change\",\"args\":.[01],)")
set(broken -1)
set(landed 0)
set(through 0)
foreach(line ${events})
  string(REGEX MATCH "\"frame\":([0-9]+)" m "${line}")
  set(frame ${CMAKE_MATCH_1})
  if(line MATCHES "Change\",\"args\":.[01],[0-9]+,(17|18|19|20|68|69),")
    message(FATAL_ERROR "a strike was caught: ${line}")
  elseif(line MATCHES "StanceBroken\",\"args\":.0,1,([0-9]+),([0-9]+),")
    if(NOT CMAKE_MATCH_1 EQUAL 5 OR NOT CMAKE_MATCH_2 EQUAL 9)
      message(FATAL_ERROR "a stance broken other than an open counter stance by a kind-9 vanish strike: ${line}")
    endif()
    set(broken ${frame})
    set(landed 0)
  elseif(frame EQUAL broken AND line MATCHES "StrikeHit\",\"args\":.0,1,([0-9.]+),")
    if(CMAKE_MATCH_1 GREATER 0)
      set(landed 1)
    endif()
  elseif(frame EQUAL broken AND line MATCHES "Change\",\"args\":.1,5,([0-9]+),")
    if(landed)
      math(EXPR through "${through} + 1")
    endif()
    set(broken -1)
  endif()
endforeach()
if(through EQUAL 0)
  message(FATAL_ERROR "no vanish kick of kind 9 landed through the counter's open counter window")
endif()
