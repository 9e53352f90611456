# The sample disc's battle road, checked by where it leads.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DCHECK=outcome|repeat [-DPAD=<file>] [-DSTART=<file>]
#         -P battle_road.cmake
#
# outcome: the sample start file's fight (the player, by the pad script PAD,
#   against one computer enemy, 90 seconds, a fixed seed) is a fight: both
#   land blows, the enemy (the grappler AI_035) takes up a weapon lying on
#   the stage (its guard changes to the pick-up, 3 -> 61) and swings it (63,
#   64 or 66), the player wins by knockout, the win caption shows, the flow
#   reaches its end state and asks to leave the scene; the run ends with no
#   scene left and no error. The pad's CIRCLE on the intro's second frame
#   skips it (step 1 goes to 300 in that frame). The intro's loading built both fighters'
#   models, and both are drawn.
# repeat (START: a start file read as config/start_info.xml, the dash-down
#   road's fight: the player with the trained sets against the fallback
#   enemy, whose charged blows stagger): the same arguments and pad script
#   give a byte-identical trace (the
#   events, the motions looked up and set, the figures drawn) and the same
#   digest of every host call and event (--trace-digest); that
#   pad skips nothing, and the intro runs its steps 0, 1, 2, 300. A blow
#   (24) slams the player into a wall, where it leans (36) with the lean's
#   own motions for the lean's time by its health and walks off (0) unhurt
#   (seed 3: where the blows send the player, whose strikes step in, is the
#   fight's luck; the pad does not follow the fight).
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
foreach(v HOSTCORE DISC OUT CHECK)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "battle_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

# Runs the road into ${OUT}/<name>.jsonl, the events and the host calls
# <calls> names, and the digest of every record into ${OUT}/<name>.digest;
# fails unless it ends well.
function(run_road name calls)
  set(args --disc ${DISC} --scene 2 --frames 4000 --verbose --seed ${road_seed} --trace-events ${OUT}/${name}.jsonl
           --trace-calls ${calls} --trace-digest ${OUT}/${name}.digest)
  if(DEFINED PAD)
    list(APPEND args --pad ${PAD})
  endif()
  if(DEFINED START)
    list(APPEND args --disc-file config/start_info.xml=${START})
  endif()
  road_run_battle(${HOSTCORE} ${args})
  # The runner says who won and how (--verbose).
  if(NOT console MATCHES "\nbattle: [^\n]+ by [a-z ]+[ (\n]")
    message(FATAL_ERROR "the runner did not report the battle's result:\n${console}")
  endif()
  if(NOT console MATCHES "vs_mode=1_vs_1")
    message(FATAL_ERROR "the sample start file did not start a one-on-one fight:\n${console}")
  endif()
endfunction()

# The intro's steps in ${trace}, each run of one step once, into <out var>.
function(intro_steps trace out_var)
  file(STRINGS ${trace} lines REGEX "\"op\":\"BattleIntro::Step\"")
  set(steps)
  set(last "")
  foreach(line ${lines})
    string(JSON step GET "${line}" args 0)
    if(NOT step STREQUAL last)
      list(APPEND steps ${step})
      set(last ${step})
    endif()
  endforeach()
  set(${out_var} "${steps}" PARENT_SCOPE)
endfunction()

if(CHECK STREQUAL "outcome")
  set(road_seed 1)
  run_road(battle_road
           SceneManager::EndScene,StreamPlayer::LoadSlot,ObjectManager::CreateCharacter,ObjectManager::CreateFigure,Figure::Draw)
  # Only the battle's own events and the leave request, in the order they came.
  file(STRINGS ${OUT}/battle_road.jsonl events REGEX "\"op\":\"(BattleFlow::|SceneManager::EndScene)")
  set(expected
    "\"op\":\"BattleFlow::Result\",\"args\":\\[\"won\",\"knockout\"\\]"
    "\"op\":\"BattleFlow::Caption\",\"args\":\\[1,\"won\"\\]"
    "\"op\":\"BattleFlow::State\",\"args\":\\[999\\]"
    "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
  road_expect_in_order(events "the battle's" ${expected})
  # A fight: both fighters landed blows.
  file(STRINGS ${OUT}/battle_road.jsonl hits REGEX "\"op\":\"ActionAttack::StrikeHit\"")
  if(NOT hits MATCHES "\"args\":\\[0,1," OR NOT hits MATCHES "\"args\":\\[1,0,")
    message(FATAL_ERROR "the fighters did not both land blows:\n${hits}")
  endif()
  # The grappler goes for the stage's weapons.
  file(STRINGS ${OUT}/battle_road.jsonl enemy REGEX "\"op\":\"FighterAction::Change\",\"args\":\\[1,")
  if(NOT enemy MATCHES "\"args\":\\[1,3,61," OR NOT enemy MATCHES "\"args\":\\[1,[0-9]+,6[346],")
    message(FATAL_ERROR "the enemy did not take up a weapon and swing it:\n${enemy}")
  endif()
  # One result and one caption: the fight is decided once.
  foreach(what Result Caption)
    set(n 0)
    foreach(line ${events})
      if(line MATCHES "BattleFlow::${what}")
        math(EXPR n "${n} + 1")
      endif()
    endforeach()
    if(NOT n EQUAL 1)
      message(FATAL_ERROR "BattleFlow::${what} was recorded ${n} times")
    endif()
  endforeach()
  # CIRCLE on the intro's second frame (step 1) skipped it: that frame's
  # update already records the end.
  intro_steps(${OUT}/battle_road.jsonl steps)
  if(NOT steps STREQUAL "0;300")
    message(FATAL_ERROR "the skipped intro ran the steps ${steps}, not 0;300")
  endif()
  file(STRINGS ${OUT}/battle_road.jsonl opened REGEX "\"op\":\"BattleIntro::Step\",\"args\":\\[0\\]")
  file(STRINGS ${OUT}/battle_road.jsonl ended REGEX "\"op\":\"BattleIntro::Step\",\"args\":\\[300\\]")
  string(JSON first GET "${opened}" frame)
  string(JSON last GET "${ended}" frame)
  math(EXPR second "${first} + 1")
  if(NOT last EQUAL second)
    message(FATAL_ERROR "the intro opened at frame ${first} and ended at ${last}, not in its second frame")
  endif()
  # The music table names track 3 for battle 1: the stream is loaded into
  # slot 0 and started before the intro opens.
  file(STRINGS ${OUT}/battle_road.jsonl music REGEX "\"op\":\"StreamPlayer::LoadSlot\",\"args\":\\[0,\"sound/bgm_btl_")
  if(NOT music MATCHES "bgm_btl_003\\.sgd")
    message(FATAL_ERROR "the battle did not start its table's music track 3:\n${music}")
  endif()
  list(GET music 0 music_first)
  string(JSON music_frame GET "${music_first}" frame)
  if(NOT music_frame LESS first)
    message(FATAL_ERROR "the music started at frame ${music_frame}, after the intro opened at ${first}")
  endif()
  # The intro's loading built one model per fighter, and each is drawn.
  file(STRINGS ${OUT}/battle_road.jsonl built REGEX "\"op\":\"ObjectManager::Create(Character|Figure)\"")
  list(LENGTH built models)
  if(NOT models EQUAL 2)
    message(FATAL_ERROR "the intro built ${models} fighter models, not 2:\n${built}")
  endif()
  foreach(line ${built})
    string(REGEX MATCH "\"(#[0-9]+)\"\\]}$" id "${line}")
    set(id ${CMAKE_MATCH_1})
    file(STRINGS ${OUT}/battle_road.jsonl drawn REGEX "\"op\":\"Figure::Draw\",\"args\":\\[\"${id}\"" LIMIT_COUNT 1)
    if(id STREQUAL "" OR NOT drawn)
      message(FATAL_ERROR "the fighter model ${id} was never drawn (${line})")
    endif()
  endforeach()
elseif(CHECK STREQUAL "repeat")
  set(road_seed 3)
  run_road(battle_road_first MotionLibrary::Find,Figure::SetMotion,Figure::Draw)
  run_road(battle_road_second MotionLibrary::Find,Figure::SetMotion,Figure::Draw)
  # Nobody skips: the intro stages the enemy side, then the player side.
  intro_steps(${OUT}/battle_road_first.jsonl steps)
  if(NOT steps STREQUAL "0;1;2;300")
    message(FATAL_ERROR "the intro ran the steps ${steps}, not 0;1;2;300")
  endif()
  include(${CMAKE_CURRENT_LIST_DIR}/LeanRun.cmake)
  lean_run(${OUT}/battle_road_first.jsonl 0 24 1000 0)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/battle_road_first.jsonl
                          ${OUT}/battle_road_second.jsonl RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "two runs of the same road wrote different traces: ${OUT}/battle_road_first.jsonl, "
                        "${OUT}/battle_road_second.jsonl")
  endif()
  road_same_digest("the battle road" ${OUT}/battle_road_first.digest ${OUT}/battle_road_second.digest)
else()
  message(FATAL_ERROR "battle_road.cmake: CHECK is outcome or repeat")
endif()
