# Two computer fighters (the set-up scripts/demo shows too, SETUP:
# data/roads/ai_duel.setup: the sample disc's config/start_info_ai_duel.xml,
# read as the start file through --disc-file, seed 121, one where the boxer
# wins and a fighter slides down a wall; the watching player skips the intro)
# fight a street fight in
# the walled sample stage: the run ends with one result, a knockout won by the
# boxer in slot 2P, and the leave request; both fighters decided to close in
# and strike, one was driven into a wall and slid down it, neither was ever
# drawn outside the walls, the knocked-out one
# (the fight's last knockout) keeps lying to the end, no render-holder object
# is made, the battle leaves soon after the fight is decided (the road
# prints the fight's own length), and a second run writes the same trace byte for byte (the events
# and the host calls read here: motions looked up, figures made and drawn)
# and the same digest of every host call and event.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/FighterDraws.cmake)
foreach(v HOSTCORE DISC OUT SETUP)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "battle_ai_duel.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

# The set-up's "NAME VALUE" lines; FIGHT_SEED overrides its seed.
file(STRINGS ${SETUP} setup REGEX "^[a-z]+ ")
foreach(line ${setup})
  string(REGEX MATCH "^([a-z]+) (.*)$" _ "${line}")
  set(duel_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
foreach(name seed frames pad start)
  if(NOT DEFINED duel_${name})
    message(FATAL_ERROR "${SETUP} gives no ${name}")
  endif()
endforeach()
get_filename_component(top ${SETUP}/../../.. ABSOLUTE)
if(NOT DEFINED FIGHT_SEED)
  set(FIGHT_SEED ${duel_seed})
endif()
foreach(run 1 2)
  road_run_battle(${HOSTCORE} --disc ${DISC} --scene 2 --frames ${duel_frames} --verbose --seed ${FIGHT_SEED}
                  --pad ${top}/${duel_pad}
                  --disc-file config/start_info.xml=${DISC}/${duel_start}
                  --trace-events ${OUT}/ai_duel_${run}.jsonl --trace-digest ${OUT}/ai_duel_${run}.digest --trace-calls
                  SceneManager::EndScene,MotionLibrary::Find,ObjectManager::CreateCharacter,Figure::Draw,ObjectManager::CreateRenderObject)
  if(NOT console MATCHES "P1: id=  101 [^\n]*:com" OR NOT console MATCHES "P2: id= 2001 [^\n]*:com")
    message(FATAL_ERROR "the duel's start file did not make both fighters computer-controlled:\n${console}")
  endif()
  # The sample strikes land: the boxer knocks the brawler out before time up.
  if(NOT console MATCHES "battle: the enemy side won by knockout \\(slot 1, fighter 2001\\)")
    message(FATAL_ERROR "the duel was not won by the boxer's knockout:\n${console}")
  endif()
endforeach()

file(STRINGS ${OUT}/ai_duel_1.jsonl events REGEX "\"op\":\"(BattleFlow::Result|SceneManager::EndScene)")
road_expect_in_order(events "the duel's" "\"op\":\"BattleFlow::Result\"" "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
file(STRINGS ${OUT}/ai_duel_1.jsonl judged REGEX "\"op\":\"BattleJudge::Result\"")
if(NOT judged MATCHES "^[^\n]*\"args\":\\[1,\"knockout\",\"enemy\",1,2001\\]}$")
  message(FATAL_ERROR "the judge did not record the boxer's knockout: ${judged}")
endif()
list(FILTER events INCLUDE REGEX "BattleFlow::Result")
list(LENGTH events results)
if(NOT results EQUAL 1)
  message(FATAL_ERROR "BattleFlow::Result was recorded ${results} times")
endif()
# The fight's own length: from its start (flow state 5) to its decision
# (state 6); the battle then leaves (state 999) after the result's caption,
# not at the run's frame limit.
set(flow_frames)
foreach(state 5 6 999)
  file(STRINGS ${OUT}/ai_duel_1.jsonl line REGEX "\"op\":\"BattleFlow::State\",\"args\":\\[${state}\\]" LIMIT_COUNT 1)
  if(NOT line)
    message(FATAL_ERROR "the duel's flow never reached state ${state}")
  endif()
  string(JSON frame GET "${line}" frame)
  list(APPEND flow_frames ${frame})
endforeach()
list(GET flow_frames 0 fight_start)
list(GET flow_frames 1 fight_decided)
list(GET flow_frames 2 fight_left)
math(EXPR fight_length "${fight_decided} - ${fight_start}")
math(EXPR fight_after "${fight_left} - ${fight_decided}")
message(STATUS "the duel: a fight of ${fight_length} frames (frames ${fight_start}-${fight_decided}), "
               "left ${fight_after} frames after")
if(fight_after GREATER 600)
  message(FATAL_ERROR "the battle left ${fight_after} frames after the fight was decided")
endif()
# Each fighter's AI chose the walk toward the other and the weak strike.
foreach(slot 0 1)
  foreach(mode 3 13)
    file(STRINGS ${OUT}/ai_duel_1.jsonl chosen REGEX "\"op\":\"FighterAi::Decide\",\"args\":\\[${slot},${mode}\\]"
         LIMIT_COUNT 1)
    if(NOT chosen)
      message(FATAL_ERROR "the AI of slot ${slot} never chose mode ${mode}")
    endif()
  endforeach()
endforeach()
# The blows drive a fighter into a wall, which it slams into and slides
# down (the wall slide motions 0x78649694 and 0x78649697 played).
file(STRINGS ${OUT}/ai_duel_1.jsonl slides
     REGEX "\"op\":\"MotionLibrary::Find\",\"args\":\\[\"#[0-9]+\",(2019858068|2019858071),")
if(NOT slides)
  message(FATAL_ERROR "no fighter slammed into a wall and slid down it")
endif()
# Both fighters stay inside the walls (|x|, |z| < 24) and are drawn to the end.
fighter_figures(${OUT}/ai_duel_1.jsonl figures)
file(STRINGS ${OUT}/ai_duel_1.jsonl ended REGEX "\"op\":\"BattleFlow::State\",\"args\":\\[999\\]")
string(JSON end_frame GET "${ended}" frame)
foreach(id ${figures})
  fighter_draws_inside(${OUT}/ai_duel_1.jsonl ${id} 24 draws)
  list(GET draws -1 last)
  string(JSON frame GET "${last}" frame)
  if(frame LESS end_frame)
    message(FATAL_ERROR "the fighter ${id} was last drawn in frame ${frame}, before the flow's end (${end_frame})")
  endif()
endforeach()
file(STRINGS ${OUT}/ai_duel_1.jsonl holders REGEX "\"op\":\"ObjectManager::CreateRenderObject\"")
if(holders)
  message(FATAL_ERROR "the render holder was filled outside an ad hoc battle:\n${holders}")
endif()
file(SHA256 ${OUT}/ai_duel_1.jsonl first)
file(SHA256 ${OUT}/ai_duel_2.jsonl second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the same duel wrote two different traces (${OUT}/ai_duel_1.jsonl, ai_duel_2.jsonl)")
endif()
road_same_digest("the computer duel road" ${OUT}/ai_duel_1.digest ${OUT}/ai_duel_2.digest)
