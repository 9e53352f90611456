# An endless street fight (the sample disc's config/start_info_endless.xml,
# read as the start file through --disc-file; the watching player skips the
# intro): the computer brawler faces two boxers, and two more enemies enter
# in waves as slots fall free, each wave brought in from the next request
# record with its entry presentation. The first wave enters slot 3, empty
# when the fight began, so every entrant must think and fight whether its
# slot was used or not. On seed 4 the brawler knocks out all four until the
# judge decides the endless count is reached, and the result written back
# (--records-out) is a win; on other seeds the entrants may win instead,
# and each entrant must still decide and act.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/StartFileRun.cmake)

# endless_entrants_fight(<trace> <whose>): every fighter the queue brought in
# made AI decisions and chose moves of its own (a step, dash, guard, grab or
# strike) between its entry and its knockout (or the end of the run).
function(endless_entrants_fight trace whose)
  road_trace_lines(lines ${trace}
    "\"op\":\"(BattleEntryQueue::BringIn|FighterAi::Decide|FighterAction::Change|BattleJudge::LogEvent)\"")
  road_pick(entries lines "BattleEntryQueue::BringIn")
  road_pick(knockouts lines "\"BattleJudge::LogEvent\",\"args\":.25[0-9],")
  set(n 0)
  foreach(line ${entries})
    string(REGEX MATCH "\"frame\":([0-9]+).*\"args\":.([0-3])," _ "${line}")
    set(slot${n} ${CMAKE_MATCH_2})
    set(from${n} ${CMAKE_MATCH_1})
    set(to${n} 999999999)
    foreach(ko ${knockouts})
      string(REGEX MATCH "\"frame\":([0-9]+).*\"args\":.[0-9]+,[0-9]+,([0-3])" _ "${ko}")
      if(CMAKE_MATCH_2 EQUAL slot${n} AND CMAKE_MATCH_1 GREATER from${n})
        set(to${n} ${CMAKE_MATCH_1})
        break()
      endif()
    endforeach()
    set(decides${n} 0)
    set(moves${n} 0)
    math(EXPR n "${n} + 1")
  endforeach()
  if(n LESS 2)
    message(FATAL_ERROR "${whose}: ${n} fighters entered, not the two waves:\n${entries}")
  endif()
  math(EXPR last "${n} - 1")
  road_pick(thoughts lines "FighterAi::Decide|FighterAction::Change")
  foreach(line ${thoughts})
    string(REGEX MATCH "\"frame\":([0-9]+),\"op\":\"([A-Za-z:]+)\",\"args\":.([0-3]),([0-9]+),?([0-9]*)" _ "${line}")
    set(frame ${CMAKE_MATCH_1})
    set(op ${CMAKE_MATCH_2})
    set(slot ${CMAKE_MATCH_3})
    set(next ${CMAKE_MATCH_5})
    foreach(i RANGE ${last})
      if(NOT slot EQUAL slot${i} OR frame LESS_EQUAL from${i} OR frame GREATER to${i})
        continue()
      endif()
      if(op STREQUAL "FighterAi::Decide")
        math(EXPR decides${i} "${decides${i}} + 1")
      elseif(next GREATER_EQUAL 1 AND next LESS_EQUAL 16)
        math(EXPR moves${i} "${moves${i}} + 1")
      endif()
    endforeach()
  endforeach()
  foreach(i RANGE ${last})
    message(STATUS "${whose}: the entrant in slot ${slot${i}} (frames ${from${i}}..${to${i}}) "
                   "decided ${decides${i}} times and chose ${moves${i}} moves")
    if(decides${i} EQUAL 0 OR moves${i} EQUAL 0)
      message(FATAL_ERROR "${whose}: the entrant in slot ${slot${i}} (entered on frame ${from${i}}) decided "
                          "${decides${i}} times and chose ${moves${i}} moves before its knockout: it never fought")
    endif()
  endforeach()
endfunction()

start_file_run(endless 5000 4)
if(NOT console MATCHES "endless=on  enemy_max=4")
  message(FATAL_ERROR "the start file did not make an endless battle of four:\n${console}")
endif()

# Two waves of one, from request records 2 and 3 in that order, each brought
# in and presented before the next starts, all before the result.
file(STRINGS ${OUT}/endless.jsonl events
     REGEX "\"op\":\"(BattleEntryQueue::[A-Za-z]+|BattleJudge::Result)\"")
road_expect_in_order(events "the endless waves'"
  "\"BattleEntryQueue::Wave\",\"args\":.0,1."
  "\"BattleEntryQueue::BringIn\",\"args\":.3,2,0."
  "\"BattleEntryQueue::Present\",\"args\":.1,0."
  "\"BattleEntryQueue::Wave\",\"args\":.1,1."
  "\"BattleEntryQueue::BringIn\",\"args\":.[0-9],3,1."
  "\"BattleEntryQueue::Present\",\"args\":.1,0."
  "\"BattleJudge::Result\",\"args\":.0,\"knockout\",\"player\",0,101.")
list(FILTER events INCLUDE REGEX "BattleEntryQueue::Wave")
list(LENGTH events waves)
if(NOT waves EQUAL 2)
  message(FATAL_ERROR "${waves} waves entered, not 2:\n${events}")
endif()
# Four knockouts: the endless count.
file(STRINGS ${OUT}/endless.jsonl knockouts REGEX "\"op\":\"BattleJudge::LogEvent\",\"args\":.257,")
list(LENGTH knockouts count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "${count} knockouts were logged, not the endless count 4:\n${knockouts}")
endif()
endless_entrants_fight(${OUT}/endless.jsonl "seed 4")

# Other seeds: the fight goes either way, but it ends in a knockout written
# back, and both entrants fight in it.
foreach(seed 2 5)
  set(trace ${OUT}/endless${seed}.jsonl)
  road_run(${HOSTCORE} --disc ${DISC} --scene 2 --frames 6000 --verbose --seed ${seed}
           --pad ${CMAKE_CURRENT_LIST_DIR}/intro_skip.pad
           --disc-file config/start_info.xml=${DISC}/config/start_info_endless.xml
           --trace-events ${trace} --records-out ${OUT}/endless${seed}.json)
  if(console MATCHES "err!!|error:")
    message(FATAL_ERROR "seed ${seed} reported a fault:\n${console}")
  endif()
  if(console MATCHES "battle: the player's side won by knockout")
    set(want 0)
  elseif(console MATCHES "battle: the enemy side won by knockout")
    set(want 1)
  else()
    message(FATAL_ERROR "seed ${seed}: the fight did not end in a knockout:\n${console}")
  endif()
  file(READ ${OUT}/endless${seed}.json records)
  string(JSON result GET "${records}" BattleSetup mode_word)
  if(NOT result EQUAL want)
    message(FATAL_ERROR "seed ${seed} wrote back the result ${result}, not ${want}")
  endif()
  endless_entrants_fight(${trace} "seed ${seed}")
endforeach()
