# Vanish kinds in play: each fight gives the partner (2P, AI_014, which mostly
# charges its vanish strike) vanish sets whose kinds (hostcore's vanish-kind
# table) act in the hit checks or the charge, against the brawler, and the
# player kicks the brawler out (SRC/vanish_kinds_fight.pad). The full charge
# limit is 120 ticks; a charge held to it ends one frame (2 ticks) past it,
# so a fully charged second stagger draw has the chance
# 122 / 120 x 0.25 + 0.25 = 0.5041.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)

# Square brackets would keep CMake from splitting the patterns: "." stands for them.
function(vanish_events trace out_var)
  file(STRINGS ${trace} lines
       REGEX "\"op\":\"(ActionAttack::(StrikeHit|ShrinkStamina|VanishStagger)|ActionK1::ShortCharge)\"")
  set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()

# The stamina set (config/start_info_vanish_stamina.xml, seed 86): the
# partner's fully charged vanish kick (set 3, kind 4) draws the second
# stagger chance, which fails; its vanish punch (set 4, kind 1) takes 100 off
# the brawler's stamina maximum, which the floor of 40 holds.
move_run(vanish_stamina ${SRC}/vanish_kinds_fight.pad 6000 SEED 86
         --disc-file config/start_info.xml=${DISC}/config/start_info_vanish_stamina.xml)
vanish_events(${OUT}/vanish_stamina.jsonl events)
road_expect_in_order(events "the stamina set's"
  "\"ActionAttack::VanishStagger\",\"args\":.1,2,0\\.50416[0-9]*,0."
  "\"ActionAttack::StrikeHit\",\"args\":.1,2,216\\.0"
  "\"ActionAttack::ShrinkStamina\",\"args\":.2,[0-9.]+,40.")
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
if(NOT shrinks EQUAL 1)
  message(FATAL_ERROR "${shrinks} stamina shrinks by the vanish punch, not 1")
endif()

# The charge set (config/start_info_vanish_charge.xml, seed 111): every
# vanish kick (set 7, kind 7) charges to 0.4 of the full limit (48 of 120
# ticks), while the
# fully charged vanish punch (set 3, kind 3) keeps the full limit, strikes
# for the full 120 x 1.8 = 216 and staggers the brawler on its second draw.
move_run(vanish_charge ${SRC}/vanish_kinds_fight.pad 6000 SEED 111
         --disc-file config/start_info.xml=${DISC}/config/start_info_vanish_charge.xml)
vanish_events(${OUT}/vanish_charge.jsonl events)
road_expect_in_order(events "the charge set's"
  "\"ActionK1::ShortCharge\",\"args\":.1,48."
  "\"ActionAttack::VanishStagger\",\"args\":.1,2,0\\.50416[0-9]*,1."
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
