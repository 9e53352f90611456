# A won fight ends with the result screen (the sample start file's fight,
# the prepared league-match game, the street-fight pad PADS/plain.pad, a
# fixed seed, 2: under seed 1 the enemy, its health scaled by the
# difficulty, falls before the player's blows leave it dizzy): the
# pad script wins by knockout, then taps CIRCLE through the tally, the
# level-up's windows and the end (CROSS closes the growth menu). The player
# record read back afterwards holds the judge's experience, style experience
# and money, each with its bonus: gain x (multiplier - 1) + 0.5, truncated,
# the multipliers those the bonus list chose; the player's blows left the
# enemy dizzy, which the stored statistics count and whose bonus raises the
# style level; the battle then asks to leave (EndScene 3) once the screen
# has closed.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ResultGains.cmake)
foreach(v HOSTCORE DISC OUT PADS)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "battle_result.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
set(save ${DISC}/prepared/league_match.sav)

# The record before the fight: the prepared game as loaded.
road_run(${HOSTCORE} --disc ${DISC} --scene 2 --frames 1 --seed 1 --load ${save} --records-out ${OUT}/before.json)
road_run_battle(${HOSTCORE} --disc ${DISC} --scene 2 --frames 4000 --verbose --seed 2 --pad ${PADS}/plain.pad
                --load ${save} --trace-events ${OUT}/result.jsonl --trace-calls SceneManager::EndScene,ComputeFighterHealth
                --records-out ${OUT}/after.json)
if(NOT console MATCHES "battle: the player's side won by knockout")
  message(FATAL_ERROR "the pad script did not win the fight:\n${console}")
endif()

file(STRINGS ${OUT}/result.jsonl events
     REGEX "\"op\":\"(BattleFlow::Result|BattleResultScreen::[A-Za-z]+|SceneManager::EndScene|ComputeFighterHealth)\"")
# Between the tallies (phase 11) the defeated opponent is offered to the
# team roster, its health worked out from its style (0), level (1) and seven
# inputs.
road_expect_in_order(events "the result screen's"
  "\"BattleFlow::Result\",\"args\":.\"won\",\"knockout\"."
  "\"BattleResultScreen::Open\""
  "\"BattleResultScreen::Phase\",\"args\":.11."
  "\"ComputeFighterHealth\",\"args\":.[0-9]+,0,1,7,\"[-0-9]+,[-0-9]+,[-0-9]+,[-0-9]+,[-0-9]+,[-0-9]+,[-0-9]+\"."
  "\"BattleResultScreen::Phase\",\"args\":.12."
  "\"BattleResultScreen::Multiplier\",\"args\":.0,"
  "\"BattleResultScreen::Multiplier\",\"args\":.1,"
  "\"BattleResultScreen::Multiplier\",\"args\":.2,"
  "\"BattleResultScreen::Closed\""
  "\"SceneManager::EndScene\",\"args\":.3.")

# The judge's values (experience, style experience, money) and the three
# multipliers (category, level, factor).
result_screen_gains(events)
# The sample fight earns something in every category but style: a quick
# knockout raises experience, the knockout money.
if(gain_0 EQUAL 0 OR gain_2 EQUAL 0 OR m10_0 LESS_EQUAL 10 OR m10_2 LESS_EQUAL 10)
  message(FATAL_ERROR "the fight earned no experience or money bonus (gains ${gain_0} ${gain_1} ${gain_2}, "
                      "multipliers ${m10_0} ${m10_1} ${m10_2} tenths)")
endif()

file(READ ${OUT}/before.json before)
file(READ ${OUT}/after.json after)
# The player's blows left the opponent dizzy: the statistics record the fight
# stored (play records' battle block 32, 16-bit slots from byte 24) counts it
# in slot 41, and its bonus raised the style experience's level.
string(JSON stats_40_41 ERROR_VARIABLE none GET "${after}" PlayRecords words 136)
if(none)
  set(stats_40_41 0)
endif()
math(EXPR dizzies "${stats_40_41} >> 16")
if(dizzies LESS 1 OR level_1 LESS 1)
  message(FATAL_ERROR "the stored statistics count ${dizzies} opponents left dizzy and the style level is "
                      "${level_1}: the dizzy bonus was not earned")
endif()
record_value("${before}" exp_before track_exp)
record_value("${after}" exp_after track_exp)
record_value("${before}" style_before style_exp 0)
record_value("${after}" style_after style_exp 0)
record_value("${before}" money_before money)
record_value("${after}" money_after money)
math(EXPR want_exp "${exp_before} + ${total_0}")
math(EXPR want_style "${style_before} + ${total_1}")
math(EXPR want_money "${money_before} + ${total_2}")
foreach(f exp style money)
  if(NOT ${f}_after EQUAL want_${f})
    message(FATAL_ERROR "${f} in the player record: ${${f}_after}, expected ${want_${f}} "
                        "(before ${${f}_before}; gains ${gain_0} ${gain_1} ${gain_2}; multipliers in tenths "
                        "${m10_0} ${m10_1} ${m10_2})")
  endif()
endforeach()
