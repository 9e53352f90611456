# The evening road: one run through a whole evening in town on the sample
# disc, checked step by step and by what it wrote back.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P evening_road.cmake
#
# The prepared "town_evening" opens the town with the request
# {1, main_evening, 0}: the opening monologue, which the pad's press skips.
# The player walks south onto the billiard hall's door (place 550, open
# while the game's flag allows it) and goes in; there he talks to the
# keeper, who chatters as the hall comes up and whose event is the sample
# cut-scene: the camera follows the
# keeper, the player walks up to him, the keeper's motions, the hall's
# music, shop 5 opened and waited for until CROSS, dust, the camera let go,
# the talk over. Back on the street the player runs into the walker, which
# turns avenger and touches him; the town hands over to the street fight,
# which the street-fight pad plays (PAD: the opening
# road/evening_road_opening.pad, then the pad of
# tests/scene/battle/road/StreetFightPad.cmake): the avenger lands a blow
# and the player's blows knock it out (seed 1; the fight also goes so on
# seeds 2, 3, 6, 9, 10 and 11). The town is entered again (free roam) and
# after 20 seconds on the street the mail trigger sends its mail (mode 14). Two runs write the same
# trace; a third, cut at frame 280, reads where the cut-scene left the
# player.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "evening_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

# main_evening = 0xD51332DF (signed -720162081, 3574805215), its label start
# 1697318111; hall_keeper 1119748593 at talk 338486351; the avenger's script
# 3229136167; "se_door_wood" 1429954854; citizen_stand 1447870588,
# cutscene_nod 2961488535; fx_city_dust 890463192; the mail trigger 0x810
# (2064); the common sounds' bank 2932427639.
set(args --disc ${DISC} --scene 1 -720162081 0 --seed 1 --load ${DISC}/prepared/town_evening.sav --pad ${PAD})
town_road_twice(evening_road CALLS ChatText::DrawIn,CityState::SetTalkResult,DossierPanel::StartEncounter,EffectManager::Play,Figure::SetDamageLook,Figure::SetMotion,ResourceManager::SetArchive,SceneManager::AppendScene,SceneManager::EndScene,SePlayer::PlayByKey,ShopWindow::Close,ShopWindow::Open,StreamPlayer::LoadSlot,StreamPlayer::PlaySlot
                ${args} --frames 2700 --verbose)
if(NOT out MATCHES "scene 1 \\(city\\) args -720162081 0 0\nscene 2 \\(battle\\) args 4000 0 0\nscene 1 \\(city\\) args 0 0 0\nend: 2700 frames, 3 scenes")
  message(FATAL_ERROR "the road did not lead from the town to the battle and back:\n${out}")
endif()
if(console MATCHES "is not on this disc")
  message(FATAL_ERROR "a file the evening loads is missing from the disc:\n${console}")
endif()

road_trace_lines(events ${OUT}/evening_road.jsonl
  "\"op\":\"(CityState::(Enter|Leave|Mode|SetTalkResult)|CitySequenceManager::(Start|End)|SequenceEngine::Skip|SePlayer::PlayByKey|ActionEventPlane::Place|PlaceLoader::(Enter|Door)|ActionCitizenAccess::Access|CCitySequenceCharMove::Command|CCameraManager::[A-Za-z]+|StreamPlayer::(LoadSlot|PlaySlot)|ResourceManager::SetArchive|ShopWindow::(Open|Close)|EffectManager::Play|EnemyAiBase::StartBattle|SceneManager::(AppendScene|EndScene)|DossierPanel::StartEncounter|ActionAttack::StrikeHit|BattleJudge::Result|MailTriggerManager::Fired|ChatText::DrawIn|Figure::SetMotion)\"")
set(expected
  # the opening: a monologue from its data section's label, skipped at 30
  "\"frame\":0,\"op\":\"CityState::Enter\",\"args\":\\[0\\]"
  "\"frame\":0,\"op\":\"CitySequenceManager::Start\",\"args\":\\[3574805215,1697318111\\]"
  "\"frame\":1,\"op\":\"CityState::Mode\",\"args\":\\[2\\]"
  "\"frame\":30,\"op\":\"SequenceEngine::Skip\",\"args\":\\[3574805215\\]"
  "\"frame\":31,\"op\":\"CitySequenceManager::End\",\"args\":\\[3574805215,0\\]"
  "\"frame\":32,\"op\":\"CityState::Mode\",\"args\":\\[0\\]"
  # the door into the billiard hall, its cue, the door point inside
  "\"frame\":120,\"op\":\"ActionEventPlane::Place\",\"args\":\\[550\\]"
  "\"op\":\"SePlayer::PlayByKey\",\"args\":\\[1429954854\\]"
  "\"op\":\"PlaceLoader::Enter\",\"args\":\\[550\\]"
  "\"op\":\"PlaceLoader::Door\",\"args\":\\[0\\]"
  # the keeper chatters as the hall comes up (his chat key 7001)
  "\"op\":\"ChatText::DrawIn\""
  "\"op\":\"CityState::Mode\",\"args\":\\[0\\]"
  # the keeper's event: the cut-scene
  "\"frame\":200,\"op\":\"ActionCitizenAccess::Access\""
  "\"frame\":200,\"op\":\"CitySequenceManager::Start\",\"args\":\\[1119748593,338486351\\]"
  "\"op\":\"CCitySequenceCharMove::Command\",\"args\":\\[1,2\\]"
  "\"op\":\"CCameraManager::FollowTarget\",\"args\":\\[503\\]"
  # after the walk's 30 ticks the keeper nods (his base motion is the one
  # he stands in already)
  "\"frame\":233,\"op\":\"Figure::SetMotion\",\"args\":\\[\"#[0-9]+\",2961488535,1\\]"
  "\"op\":\"StreamPlayer::LoadSlot\",\"args\":\\[2,\"sound/amb_billiard_hall.sgd\",0\\]"
  "\"op\":\"StreamPlayer::PlaySlot\",\"args\":\\[2,120,0,0\\]"
  "\"op\":\"ResourceManager::SetArchive\",\"args\":\\[\"shop.cpk\"\\]"
  "\"op\":\"ShopWindow::Open\",\"args\":\\[\"#[0-9]+\",5,0,0\\]"
  # the nod's 20 frames played, the base motion is back
  "\"frame\":253,\"op\":\"Figure::SetMotion\",\"args\":\\[\"#[0-9]+\",1447870588,1\\]"
  "\"frame\":271,\"op\":\"ShopWindow::Close\""
  "\"frame\":272,\"op\":\"EffectManager::Play\",\"args\":\\[890463192,0,1\\]"
  "\"frame\":272,\"op\":\"CityState::SetTalkResult\",\"args\":\\[2\\]"
  "\"frame\":272,\"op\":\"CCameraManager::ReleaseTarget\""
  "\"frame\":273,\"op\":\"CitySequenceManager::End\",\"args\":\\[1119748593,0\\]"
  # out again to the street, at the hall's door there
  "\"frame\":330,\"op\":\"ActionEventPlane::Place\",\"args\":\\[0\\]"
  "\"op\":\"PlaceLoader::Enter\",\"args\":\\[0\\]"
  "\"op\":\"PlaceLoader::Door\",\"args\":\\[2\\]"
  # the avenger's touch and the hand-over
  "\"op\":\"EnemyAiBase::StartBattle\",\"args\":\\[0,-1065831129,4000,855,160\\]"
  "\"op\":\"CitySequenceManager::Start\",\"args\":\\[3229136167,[0-9]+\\]"
  "\"op\":\"SceneManager::AppendScene\",\"args\":\\[2,4000,0,0\\]"
  "\"op\":\"SceneManager::AppendScene\",\"args\":\\[1,0,0,0\\]"
  "\"op\":\"DossierPanel::StartEncounter\""
  "\"op\":\"CityState::Mode\",\"args\":\\[5\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]"
  "\"op\":\"CityState::Leave\",\"args\":\\[0\\]"
  # the fight: the avenger lands a blow, then the player's knock it out
  "\"op\":\"ActionAttack::StrikeHit\",\"args\":\\[1,0,[0-9]+,[0-9]+\\]"
  "\"op\":\"ActionAttack::StrikeHit\",\"args\":\\[0,1,[0-9]+,0\\]"
  "\"op\":\"BattleJudge::Result\",\"args\":\\[0,\"knockout\",\"player\",0,101\\]"
  # the town again, and the mail
  "\"op\":\"CityState::Enter\",\"args\":\\[0\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[0\\]"
  "\"op\":\"MailTriggerManager::Fired\",\"args\":\\[2064\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[14\\]")
road_expect_in_order(events "the evening's" ${expected})
town_road_modes(events "0;2;0;4;0;2;0;4;0;2;5;0;14")

# Blows landed both ways, each side's figure took the hit look, and the
# shop was open once, from its call until CROSS.
set(player_hits 0)
set(enemy_hits 0)
set(opens 0)
foreach(line ${events})
  if(line MATCHES "StrikeHit\",\"args\":\\[0,1,")
    math(EXPR player_hits "${player_hits} + 1")
  elseif(line MATCHES "StrikeHit\",\"args\":\\[1,0,")
    math(EXPR enemy_hits "${enemy_hits} + 1")
  elseif(line MATCHES "ShopWindow::Open\"")
    math(EXPR opens "${opens} + 1")
  endif()
endforeach()
if(player_hits LESS 1 OR enemy_hits LESS 1 OR NOT opens EQUAL 1)
  message(FATAL_ERROR "${player_hits} player hits, ${enemy_hits} enemy hits (at least 1 each), ${opens} shop openings (not 1)")
endif()
road_trace_lines(looks ${OUT}/evening_road.jsonl "\"op\":\"Figure::SetDamageLook\",\"args\":\\[\"#[0-9]+\",0,1,1\\]")
set(figures "")
foreach(line ${looks})
  if(line MATCHES "\\[\"(#[0-9]+)\"")
    list(APPEND figures ${CMAKE_MATCH_1})
  endif()
endforeach()
list(REMOVE_DUPLICATES figures)
list(LENGTH figures hit_figures)
if(NOT hit_figures EQUAL 2)
  message(FATAL_ERROR "the hit look went to ${hit_figures} figures (${figures}), not to both fighters")
endif()

# What the evening wrote back: the keeper's talk result 2, the battle the
# avenger asked for (4000, enemy 855) and its result for the town (0x20000:
# won), the mail sent by trigger 2064 and waiting unread.
town_road_record(talk_result evening_road CityState talk_result)
town_road_record(battle_id evening_road BattleSetup battle_id)
town_road_record(enemy evening_road BattleSetup enemy_ids 0)
town_road_record(battle_word evening_road CityState words 20376)
town_road_record(new_mail evening_road MailData new_mail)
town_road_record(sent evening_road MailData sent_count)
town_road_record(mail_key evening_road MailData last_sent 1)
if(NOT talk_result EQUAL 2 OR NOT battle_id EQUAL 4000 OR NOT enemy EQUAL 855 OR NOT battle_word EQUAL 131072 OR
   NOT new_mail EQUAL 1 OR NOT sent EQUAL 1 OR NOT mail_key EQUAL 2064)
  message(FATAL_ERROR "the records read talk result ${talk_result} (not 2), battle ${battle_id} (not 4000), enemy "
                      "${enemy} (not 855), battle result ${battle_word} (not 131072), new mail ${new_mail}, sent "
                      "${sent} (not 1), mail ${mail_key} (not 2064): ${OUT}/evening_road.json")
endif()

# Where the cut-scene's walk left the player (a run cut at frame 280, after
# the script's end): (80, -250), area 13's centre plus (-170, -250), facing
# the keeper (90).
execute_process(COMMAND ${HOSTCORE} ${args} --frames 280 --no-trace --records-out ${OUT}/evening_road_cut.json
  RESULT_VARIABLE rc OUTPUT_VARIABLE cut_out ERROR_VARIABLE cut_console)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "hostcore exited with ${rc}:\n${cut_out}\n${cut_console}")
endif()
town_road_position(evening_road_cut 80 -250 90)
