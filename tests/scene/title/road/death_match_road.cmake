# The title's death match, fought and won: opened by the title's request
# (hostcore --scene 0 5) on a game whose player is at full health.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<pad> -P death_match_road.cmake
#
# The first opponent (battle 35000) and the first style are picked; the
# fight is set up from the first row of the battle table in the disc's game
# parameters (res/param.pack, "battle_table": the street's walker, fighter
# 855, with 140 health, on AI_000), the player in record 0 and the opponent
# in record 1. The fight begins and the player knocks the opponent out. Back
# at the death match with the selection (0x101), the win is recorded, the
# game saved, and the second opponent is unlocked (progress byte 2, the
# started mark cleared) in the extras record.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(death_match_road.cmake HOSTCORE DISC OUT PAD)
file(REMOVE_RECURSE ${OUT}/save)
file(MAKE_DIRECTORY ${OUT}/save)
road_run(${HOSTCORE} --disc ${DISC} --load ${DISC}/prepared/street_encounter.sav --scene 0 5 --frames 2000
         --pad ${PAD} --save ${OUT}/save --trace-events ${OUT}/death_match.jsonl
         --trace-calls BattleRequest::SetupDeathMatch,DeathMatch::RecordWin,SaveDataDialog::StartExtrasSave,CSENode::SetText
         --records-out ${OUT}/death_match.json)
if(NOT out MATCHES "scene 0 \\(title\\) args 5 0 0\nscene 2 \\(battle\\) args 0 0 0\nscene 0 \\(title\\) args 5 257 0\n")
  message(FATAL_ERROR "the death match did not go to its fight and back:\n${out}")
endif()
file(STRINGS ${OUT}/death_match.jsonl events REGEX
     "\"op\":\"(TitleStateManager::ChangeState|BattleRequest::(SetupDeathMatch|DeathMatchOpponent)|FighterAction::Change|BattleJudge::Result|DeathMatch::RecordWin|SaveDataDialog::(StartExtrasSave|Saved))\"")
# The opponent (slot 1) enters with the table's 140 health and is knocked
# out at 0.
road_expect_in_order(events "the death match's"
  "ChangeState\",\"args\":\\[5,0,0,1\\]"
  "SetupDeathMatch\",\"args\":\\[101,35000,1\\]"
  "DeathMatchOpponent\",\"args\":\\[35000,855,140,0\\]"
  "FighterAction::Change\",\"args\":\\[1,[0-9]+,[0-9]+,140,[-0-9.e]+\\]"
  "FighterAction::Change\",\"args\":\\[1,[0-9]+,[0-9]+,0,[-0-9.e]+\\]"
  "BattleJudge::Result\",\"args\":\\[0,\"knockout\",\"player\",0,101\\]"
  "ChangeState\",\"args\":\\[5,257,0,1\\]"
  "DeathMatch::RecordWin\",\"args\":\\[1,1\\]"
  "StartExtrasSave\",\"args\":\\[0\\]"
  "SaveDataDialog::Saved\",\"args\":\\[1\\]")
# The own style's entry (the first style) describes it by its name.
file(STRINGS ${OUT}/death_match.jsonl texts REGEX "\"op\":\"CSENode::SetText\"")
if(NOT texts MATCHES "Fight with the style you have trained: [A-Za-z0-9_]")
  message(FATAL_ERROR "the own style's entry does not name the player's style")
endif()
file(READ ${OUT}/death_match.json records)
string(JSON outcome GET "${records}" BattleSetup mode_word)
# Word 4 of the extras record holds the progress byte in its second byte.
string(JSON progress GET "${records}" ExtrasData words 4)
math(EXPR progress "(${progress} >> 8) & 255")
# The fighters that fought: the player as fighter 101 and the table's
# opponent.
set(fought "")
foreach(path "fighter_count" "fighter_ids;0" "fighter_ids;1" "fighter_health;1")
  string(JSON value ERROR_VARIABLE none GET "${records}" BattleSetup ${path})
  list(APPEND fought "${value}")
endforeach()
if(NOT fought STREQUAL "2;101;855;140")
  message(FATAL_ERROR "the death match was not fought by the player against the table's opponent: ${fought} "
                      "(fighters, ids, the opponent's health)")
endif()
if(NOT outcome EQUAL 0 OR NOT progress EQUAL 2)
  message(FATAL_ERROR "after the won fight the outcome is ${outcome} (not 0) and the progress byte ${progress} "
                      "(not 2: two opponents unlocked, the newest not started)")
endif()
if(NOT EXISTS ${OUT}/save/GAMEDATA.SAV)
  message(FATAL_ERROR "the won death match saved no game")
endif()
