# A knock-into hit on the player under the guard charm
# (config/start_info_knock_item.xml: the player and a charging partner,
# AI_014, against the brawler; prepared/a_charm_in_the_bag.sav; seed 94;
# SRC/knock_item_fight.pad). The player uses the charm from START's game
# menu at once (the guard buff +20: blows on the player deal 0.8 of their
# damage). The partner's fully charged vanish kick (vanish set 5, whose
# kind is the long slide) strikes the brawler for 216 and blows it into a
# stunned slide, which carries it into the player: the slide's blow is the
# vanish strike's 120 x 0.25 (a plain knock-into) x 0.8 (the charm) = 24.
# The player then kicks the brawler out; the charm is gone from the bag and
# from the item's count alike.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
move_run(knock_item ${SRC}/knock_item_fight.pad 6000 SEED 94
         CALLS Figure::SetMotion,EffectManager::Create,EffectManager::Stop
         --load ${DISC}/prepared/a_charm_in_the_bag.sav
         --disc-file config/start_info.xml=${DISC}/config/start_info_knock_item.xml)
set(trace ${OUT}/knock_item.jsonl)

# Square brackets would keep CMake from splitting the patterns: "." stands for them.
set(c "\"op\":\"FighterAction::Change\",\"args\":.")
file(STRINGS ${trace} events
     REGEX "\"op\":\"(ItemSystem::Use|GameMenu::Closed|ActionAttack::StrikeHit|FighterAction::Change|FighterTargeting::Hit|Figure::SetMotion)\"")
road_expect_in_order(events "the knock-into item road's"
  "\"ItemSystem::Use\",\"args\":.21,0." "\"GameMenu::Closed\""
  "\"ActionAttack::StrikeHit\",\"args\":.1,2,216"
  "${c}2,[0-9]+,32,"
  "\"FighterTargeting::Hit\",\"args\":.2,0,24,"
  "${c}0,[0-9]+,23,")

# The blow-away is the stunned one (its key 0x84E0F87A or 0x84E0F87E, the
# motions that carry a hit), set in the frame the brawler is blown away.
set(blown -1)
set(stunned 0)
foreach(line ${events})
  string(REGEX MATCH "\"frame\":([0-9]+)" m "${line}")
  set(frame ${CMAKE_MATCH_1})
  if(blown EQUAL -1 AND line MATCHES "${c}2,[0-9]+,32,")
    set(blown ${frame})
  elseif(NOT blown EQUAL -1 AND frame EQUAL blown
         AND line MATCHES "\"Figure::SetMotion\",\"args\":.\"#[0-9]+\",(2229336186|2229336190),")
    set(stunned 1)
  endif()
endforeach()
if(NOT stunned)
  message(FATAL_ERROR "the brawler's blow-away at frame ${blown} is not the stunned slide")
endif()

# The one knock-into hit on the player: its health before it (its last
# action change), the damage and the health it leaves, and its reaction.
move_knock_into_hit(${trace} 0)
if(NOT hits EQUAL 1)
  message(FATAL_ERROR "${hits} knock-into hits on the player, not 1")
endif()
foreach(v before after damage left)
  move_tenths(${${v}} ${v})
endforeach()
math(EXPR lost "${before} - ${left}")
if(NOT damage EQUAL 240 OR NOT lost EQUAL 240 OR NOT after EQUAL left OR NOT reaction EQUAL 23)
  message(FATAL_ERROR "the player went from ${before} to ${after} tenths of health (${left} left by the hit of "
                      "${damage} tenths, reaction ${reaction}), not down by a hit of 24 (120 x 0.25 x 0.8)")
endif()

# The charm is spent: the bag's first slot is empty and the item's count,
# which the saved game keeps, says so too (the written-back records leave
# out empty entries).
file(READ ${OUT}/knock_item.json records)
string(JSON in_bag ERROR_VARIABLE none GET "${records}" ItemStore bag_counts 0)
if(none STREQUAL "NOTFOUND" AND NOT in_bag EQUAL 0)
  message(FATAL_ERROR "the bag's first slot still holds ${in_bag} charms")
endif()
string(JSON owned ERROR_VARIABLE none GET "${records}" ItemStore counts 21)
if(none STREQUAL "NOTFOUND" AND NOT owned EQUAL 0)
  message(FATAL_ERROR "the charm's count still reads ${owned} while the bag holds none")
endif()

# The player's reaction record keeps the sliding brawler's push-out move of
# its last step, about (0.037, -0.059): small, the two barely overlapping
# (the partner's vanish kick shoves as it lands, which sets that move).
move_knock_push(${trace} 0)
if(NOT push_from EQUAL 2 OR push_x LESS 20 OR push_x GREATER 55 OR push_z LESS -76 OR push_z GREATER -42)
  message(FATAL_ERROR "the knock-into push on the player came from slot ${push_from} as (${push_x}, ${push_z}) "
                      "thousandths, not from slot 2 as about (37, -59)")
endif()

# The brawler's knockout is the final blow, dealt by the blow-away itself
# (judge kind 0x200), with its motion's finished mark; it takes the fighter
# markers down: the partner's teammate marker (effect kind 69) is stopped in
# that very frame.
move_knockouts(${trace} kos)
if(NOT kos STREQUAL "2|512|1|1")
  message(FATAL_ERROR "the knockouts were [${kos}], not the brawler's final blow [2|512|1|1]")
endif()
move_events(${trace} "ActionOuch::FinishBlow" kos)
string(REGEX MATCH "^[0-9]+" final_frame "${kos}")
move_events(${trace} "EffectManager::Create" created)
set(marker)
foreach(e ${created})
  if(e MATCHES "^[0-9]+[|]([0-9]+)[|]69[|]")
    set(marker ${CMAKE_MATCH_1})
  endif()
endforeach()
if(NOT marker)
  message(FATAL_ERROR "the partner never had a teammate marker")
endif()
move_events(${trace} "EffectManager::Stop" stops)
set(stopped_at)
foreach(e ${stops})
  if(e MATCHES "^([0-9]+)[|]${marker}$")
    set(stopped_at ${CMAKE_MATCH_1})
  endif()
endforeach()
if(NOT stopped_at EQUAL final_frame)
  message(FATAL_ERROR "the teammate marker stopped at frame '${stopped_at}', not with the final blow at ${final_frame}")
endif()
