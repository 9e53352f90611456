# The sample disc's shooting gallery with its rifle, shotgun and grenade, and
# its recovery item taken with a life down.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DARMS=<pad> -DGOOD=<pad> -P targetrange_arms_road.cmake
#
# hostcore --scene 140 --seed 5 from a new game. The arms pad (ARMS) plays the
# first wave with the three other weapons, each taken with L (the switch
# sound) and fired to a kill: the rifle fires every 5 frames while CIRCLE is
# held, the shotgun's one shot throws five pellets around the sight, the
# grenade's one throw breaks the two enemies at the right together.
#
# The recovery run is the winning pad (GOOD) that leaves the second wave's
# striker standing until it strikes (a cue on the strike) and then plays on:
# the recovery item the second stage puts at the centre, shot with a life
# down, gives it back, and the game is won with it (less a life for each
# later strike).
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/targetrange_pad.cmake)
road_require(targetrange_arms_road.cmake HOSTCORE DISC OUT ARMS GOOD)

road_run(${HOSTCORE} --disc ${DISC} --scene 140 --seed 5 --pad ${ARMS} --frames 420
                     --trace-events ${OUT}/arms.jsonl --trace-calls SePlayer::PlayByName,CSENode::SetPosition)
road_trace_lines(lines ${OUT}/arms.jsonl "SePlayer::PlayByName|CSENode::SetPosition")
road_pick(cues lines "\"gs_(weapon|handgun|rifle|shotgun|grenade|enemy_broken)\"")
road_expect_in_order(cues "the arms run's"
  "\"gs_weapon\"" "\"gs_rifle\"" "\"gs_enemy_broken\""
  "\"gs_weapon\"" "\"gs_shotgun\""
  "\"gs_weapon\"" "\"gs_grenade\"")
road_expect_count(cues "\"gs_weapon\"" 3 "weapon switches")
road_expect_count(cues "\"gs_handgun\"" 0 "handgun shots")
road_expect_count(cues "\"gs_shotgun\"" 1 "shotgun shots")
road_expect_count(cues "\"gs_grenade\"" 1 "grenade throws")
road_expect_count(cues "\"gs_enemy_broken\"" 4 "kills of the first wave")

# The frames of a cue (sound name) into `frames`.
function(arms_frames var name)
  road_pick(found cues "\"${name}\"")
  set(f "")
  foreach(e ${found})
    string(REGEX MATCH "^{\"frame\":([0-9]+)," m "${e}")
    list(APPEND f ${CMAKE_MATCH_1})
  endforeach()
  set(${var} "${f}" PARENT_SCOPE)
endfunction()
arms_frames(rifle gs_rifle)
arms_frames(broken gs_enemy_broken)
arms_frames(shotgun gs_shotgun)
arms_frames(grenade gs_grenade)

# The rifle: one hold, a shot every 5 frames, and the first kill among them.
list(LENGTH rifle n)
if(n LESS 6)
  message(FATAL_ERROR "the held rifle fired ${n} times: ${rifle}")
endif()
list(GET rifle 0 prev)
foreach(f ${rifle})
  if(NOT f EQUAL prev)
    math(EXPR gap "${f} - ${prev}")
    if(NOT gap EQUAL 5)
      message(FATAL_ERROR "rifle shots ${gap} frames apart: ${rifle}")
    endif()
  endif()
  set(prev ${f})
endforeach()
list(GET broken 0 first_kill)
if(NOT first_kill IN_LIST rifle)
  message(FATAL_ERROR "the first kill (frame ${first_kill}) was not a rifle shot's: ${rifle}")
endif()

# The shotgun: a kill in its frame, and five pellets drawn at five places
# within the spread around the sight (the first position the frame sets).
if(NOT shotgun IN_LIST broken)
  message(FATAL_ERROR "the shotgun's shot (frame ${shotgun}) broke nothing: kills at ${broken}")
endif()
road_pick(placed lines "^{\"frame\":${shotgun},\"op\":\"CSENode::SetPosition\"")
list(LENGTH placed n)
if(NOT n EQUAL 6)
  message(FATAL_ERROR "the shotgun's frame placed ${n} parts, not the sight and five pellets: ${placed}")
endif()
set(spots "")
foreach(e ${placed})
  string(REGEX MATCH ",(-?[0-9]+),(-?[0-9]+)\\]}$" m "${e}")
  if(NOT DEFINED sight_x)
    set(sight_x ${CMAKE_MATCH_1})
    set(sight_y ${CMAKE_MATCH_2})
    continue()
  endif()
  math(EXPR dx "${CMAKE_MATCH_1} - ${sight_x}")
  math(EXPR dy "${CMAKE_MATCH_2} - ${sight_y}")
  if(dx LESS -20 OR dx GREATER 29 OR dy LESS -20 OR dy GREATER 29)
    message(FATAL_ERROR "a pellet at ${dx},${dy} from the sight, outside the spread")
  endif()
  list(APPEND spots "${dx}:${dy}")
endforeach()
list(REMOVE_DUPLICATES spots)
list(LENGTH spots n)
if(NOT n EQUAL 5)
  message(FATAL_ERROR "the five pellets fell on ${n} places: ${spots}")
endif()

# The grenade: both enemies at the right break with the one throw.
set(blast 0)
foreach(f ${broken})
  if(f EQUAL grenade)
    math(EXPR blast "${blast} + 1")
  endif()
endforeach()
if(NOT blast EQUAL 2)
  message(FATAL_ERROR "the grenade (frame ${grenade}) broke ${blast} enemies, not the two at the right")
endif()
message(STATUS "gallery arms: rifle kill at ${first_kill}, shotgun at ${shotgun} (pellets ${spots}), "
               "grenade at ${grenade} broke ${blast}")

# The recovery run's pad: the winning pad with the wait for the strike before
# the shot that would have broken the striker first.
file(STRINGS ${GOOD} good REGEX "^[0-9]")
set(pad "")
foreach(line ${good})
  string(REGEX MATCH "^[0-9]+" f "${line}")
  if(f GREATER 419 AND NOT pad MATCHES "on ")
    string(APPEND pad "420 on SePlayer::PlayByName gs_enemy_attack\n")
  endif()
  if(f LESS 420 OR f GREATER 433)
    string(APPEND pad "${line}\n")
  endif()
endforeach()
file(WRITE ${OUT}/recovery.pad "${pad}")
road_run(${HOSTCORE} --disc ${DISC} --scene 140 --seed 5 --pad ${OUT}/recovery.pad --frames 4400
                     --trace-events ${OUT}/recovery.jsonl --trace-calls SceneManager::EndScene,SePlayer::PlayByName
                     --records-out ${OUT}/records.json)
if(NOT out MATCHES "end: [0-9]+ frames, 1 scenes, no scene left")
  message(FATAL_ERROR "the recovery gallery did not end itself:\n${out}")
endif()
targetrange_events(${OUT}/recovery.jsonl)
road_trace_lines(struck ${OUT}/recovery.jsonl "\"gs_enemy_attack\"|Targetrange::Recovery")
road_expect_in_order(struck "the recovery run's"
  "\"gs_enemy_attack\""
  "\"op\":\"Targetrange::Recovery\",\"args\":\\[[0-3],3,4\\]")
road_expect_count(struck "Targetrange::Recovery" 1 "recovery items taken")
# Each strike after the item costs one of the four lives it restored.
set(later 0)
foreach(e ${struck})
  if(e MATCHES "Targetrange::Recovery")
    set(later 0)
  else()
    math(EXPR later "${later} + 1")
  endif()
endforeach()
targetrange_results()
math(EXPR want_lives "4 - ${later}")
if(NOT lives EQUAL want_lives OR NOT cleared EQUAL 1)
  message(FATAL_ERROR "results: ${lives} lives, cleared ${cleared} (want ${want_lives} and the game won)")
endif()
file(READ ${OUT}/records.json records)
targetrange_record(best records shooting_best_score)
targetrange_record(killed records shooting_kills)
if(NOT best EQUAL total OR NOT killed EQUAL kills)
  message(FATAL_ERROR "records: best score ${best} (want ${total}), kill count ${killed} (want ${kills})")
endif()
