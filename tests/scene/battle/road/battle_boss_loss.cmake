# A boss fight lost to boss 28 (SRC/boss28_start_info.xml: the boss fight of
# config/start_info_boss.xml with boss 28 and a weak computer brawler; the
# watching player skips the intro): the boss knocks the brawler out, and the
# flow takes boss 28's own way to the loss: from the result (8) to its wait
# (15) of 180 ticks, then the white-out (the "Normal" and "White" filters
# mixed 0.5 and 0.1, in the frame it enters 16), 240 ticks more, then the
# ordinary loss: the "lost" caption with 9, then 10, 11 and the end (999).
# The announcer keeps silent in the battle of boss 28.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(battle_boss_loss HOSTCORE DISC OUT SRC)
file(MAKE_DIRECTORY ${OUT})
set(trace ${OUT}/boss_loss.jsonl)
road_run(${HOSTCORE} --disc ${DISC} --scene 2 --frames 3000 --verbose --seed 1 --pad ${SRC}/intro_skip.pad
         --disc-file config/start_info.xml=${SRC}/boss28_start_info.xml --trace-events ${trace}
         --trace-calls ScreenEffect::SetFilterMix)
if(NOT console MATCHES "battle: the enemy side won by knockout \\(slot 1, fighter 2001\\)")
  message(FATAL_ERROR "boss 28 did not win by knockout:\n${console}")
endif()
file(STRINGS ${trace} events
     REGEX "\"op\":\"(BattleFlow::State|BattleFlow::Caption|ScreenEffect::SetFilterMix|BattleAnnouncer::Play)\"")
if(events MATCHES "BattleAnnouncer::Play")
  message(FATAL_ERROR "the announcer spoke in the battle of boss 28")
endif()
# Each state's first frame, in the order the flow takes them.
set(frames)
foreach(state 8 15 16 9 10 11 999)
  set(found -1)
  foreach(line ${events})
    if(line MATCHES "\"frame\":([0-9]+),\"op\":\"BattleFlow::State\",\"args\":.${state}.}")
      set(found ${CMAKE_MATCH_1})
      break()
    endif()
  endforeach()
  if(found EQUAL -1)
    message(FATAL_ERROR "the lost boss 28 fight never reached flow state ${state}")
  endif()
  list(APPEND frames ${found})
endforeach()
list(GET frames 0 at8)
list(GET frames 1 at15)
list(GET frames 2 at16)
list(GET frames 3 at9)
list(GET frames 6 at999)
math(EXPR waited "${at16} - ${at15}")
math(EXPR whited "${at9} - ${at16}")
if(NOT at15 GREATER at8)
  message(FATAL_ERROR "state 15 (frame ${at15}) did not follow the result (8, frame ${at8})")
endif()
if(waited LESS 90 OR whited LESS 120 OR NOT at999 GREATER at9)
  message(FATAL_ERROR "boss 28's loss waited ${waited} frames in 15 and ${whited} in 16 (frames of 8, 15, 16, 9, "
                      "10, 11, 999: ${frames}), not 180 and 240 ticks")
endif()
string(REGEX MATCH "\"frame\":${at16},\"op\":\"ScreenEffect::SetFilterMix\",\"args\":.0,0,0\\.5,0\\.1" white "${events}")
if(NOT white)
  message(FATAL_ERROR "no white-out filter mix (0, 0, 0.5, 0.1) in frame ${at16}, as state 16 began:\n${events}")
endif()
road_expect_in_order(events "the boss 28 loss's"
  "\"op\":\"BattleFlow::State\",\"args\":.16."
  "\"op\":\"BattleFlow::Caption\",\"args\":.2,\"lost\"."
  "\"op\":\"BattleFlow::State\",\"args\":.9.")
