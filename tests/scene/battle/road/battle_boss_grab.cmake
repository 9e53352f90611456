# Boss 27's own grabs (config/start_info_boss_grab.xml: the player against
# boss 27, AI_040, whose fourth extension (74) ends in its special grab and
# which, powered up, takes its power-up pose (72) and with it its special
# phase). The pad (SRC/boss_grab.pad) runs at the boss as each extension
# starts and lets it grab; between the grabs its blows power the boss up.
# - Each grab comes out of an extension that settled on it as a swing ended
#   with the player in reach (ActionBoss::GrabReady, phase 52, at most four
#   frames before the grab): the boss's 74 -> 0 -> 6 in one frame with
#   ActionBoss::SpecialGrab.
# - Before its special phase the grab is the plain special grab: the
#   common grab reach (0x8DC5E646); landed, it holds the player (41 with 42)
#   and starts no timed flag.
# - In its special phase (after a pose) it is the finishing grab: the boss
#   reaches with its own grab row (heat_00001_46, 0x660EF4CE); landed, it
#   holds the player and starts the boss's timed flag (a quarter second) in
#   that frame; when the flag runs out, 8 frames later (two ticks a frame),
#   the powered boss goes into its heat action (51, the player in 52, taken
#   out of the hold), whose blow costs the player 120 health.
# Both fights end in the player's knockout win. Which of its moves the boss
# draws, and when, is its AI's luck, so the fights keep seeds: 2 and 4 (the
# road passes on 10 of seeds 1-12; on 7 and 8 the boss never poses while
# powered before it grabs).
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)

set(plain_reach 2378556998)   # 0x8DC5E646
set(own_reach 1712256206)     # 0x660EF4CE

function(boss_grab_road run seed)
  move_run(${run} ${SRC}/boss_grab.pad 8000 SEED ${seed} CALLS Figure::SetMotion
           --disc-file config/start_info.xml=${DISC}/config/start_info_boss_grab.xml)
  set(trace ${OUT}/${run}.jsonl)
  move_frame_changes(${trace} 0 player)
  move_frame_changes(${trace} 1 boss)
  move_events(${trace} "ActionBoss::GrabReady" readies)
  move_events(${trace} "ActionBoss::SpecialGrab" grabs)
  move_events(${trace} "BattleBossControl::StartTimedFlag" flags)
  move_op_lines(${trace} Figure::SetMotion motions)
  string(REPLACE ";" "\n" all "${boss}")
  list(LENGTH boss n)
  set(posed 0)
  set(swing_frame -1)
  set(plain_held 0)
  set(finishing_held 0)
  set(checked 0)
  set(i 0)
  while(i LESS n)
    move_get(boss ${i} c)
    if(c_to EQUAL 72)
      set(posed 1)
    elseif(c_from EQUAL 0 AND c_to EQUAL 74)
      set(swing_frame ${c_frame})
    elseif(c_from EQUAL 0 AND c_to EQUAL 6 AND i GREATER 0)
      math(EXPR k "${i} - 1")
      move_get(boss ${k} e)
      if(e_from EQUAL 74 AND e_frame EQUAL c_frame)
        # The extension's grab.
        set(grab_frame ${c_frame})
        set(ready -1)
        foreach(r ${readies})
          string(REPLACE "|" ";" f "${r}")
          list(GET f 0 frame)
          list(GET f 2 phase)
          if(frame GREATER_EQUAL swing_frame AND frame LESS_EQUAL grab_frame AND phase EQUAL 52)
            set(ready ${frame})
          endif()
        endforeach()
        math(EXPR lead "${grab_frame} - ${ready}")
        if(ready EQUAL -1 OR lead GREATER 4)
          message(FATAL_ERROR "${run}: the boss grabbed at frame ${grab_frame} out of its extension from frame "
                              "${swing_frame}; it was ready at ${ready} (all: ${readies})")
        endif()
        # Finishing only in the special phase, which the pose starts and the
        # heat action's end of the power ends.
        set(kind -1)
        foreach(g ${grabs})
          if(g MATCHES "^${grab_frame}\\|1\\|([01])$")
            set(kind ${CMAKE_MATCH_1})
          endif()
        endforeach()
        if(NOT kind EQUAL posed)
          message(FATAL_ERROR "${run}: the boss's grab at frame ${grab_frame} was traced as kind ${kind} "
                              "(1 finishing), in its special phase: ${posed} (grabs: ${grabs})")
        endif()
        if(kind EQUAL 1)
          set(reach ${own_reach})
        else()
          set(reach ${plain_reach})
        endif()
        set(played ${motions})
        list(FILTER played INCLUDE REGEX "\"frame\":${grab_frame},\"op\":\"Figure::SetMotion\",\"args\":.\"#[0-9]+\",${reach},")
        if(NOT played)
          message(FATAL_ERROR "${run}: the boss's grab of kind ${kind} at frame ${grab_frame} did not reach with "
                              "motion ${reach}")
        endif()
        math(EXPR k "${i} + 1")
        move_get(boss ${k} h)
        set(flag_frame -1)
        foreach(f ${flags})
          string(REPLACE "|" ";" f "${f}")
          list(GET f 0 frame)
          list(GET f 1 seconds)
          if(frame GREATER_EQUAL grab_frame AND frame LESS_EQUAL h_frame)
            set(flag_frame ${frame})
            set(flag_seconds ${seconds})
          endif()
        endforeach()
        if(h_to EQUAL 41)
          move_change_in(player ${h_frame} 42 held)
          if(held EQUAL -1)
            message(FATAL_ERROR "${run}: the boss's hold at frame ${h_frame} holds no player (frame|from|to|health):\n"
                                "${all}")
          endif()
          if(kind EQUAL 0)
            if(NOT flag_frame EQUAL -1)
              message(FATAL_ERROR "${run}: the boss's plain grab held the player at frame ${h_frame} and started "
                                  "its timed flag at ${flag_frame}")
            endif()
            math(EXPR plain_held "${plain_held} + 1")
          else()
            if(NOT flag_frame EQUAL h_frame OR NOT flag_seconds STREQUAL "0.25")
              message(FATAL_ERROR "${run}: the boss's finishing grab held the player at frame ${h_frame}; its timed "
                                  "flag: ${flags}")
            endif()
            math(EXPR k "${i} + 2")
            move_get(boss ${k} heat)
            math(EXPR waited "${heat_frame} - ${h_frame}")
            move_change_at(player ${heat_frame} 42 52 victim)
            if(NOT heat_from EQUAL 41 OR NOT heat_to EQUAL 51 OR NOT waited EQUAL 8 OR victim EQUAL -1)
              message(FATAL_ERROR "${run}: the finishing grab's hold from frame ${h_frame} went on ${heat_from} -> "
                                  "${heat_to} at ${heat_frame}, not into the heat action 8 frames after the flag "
                                  "(frame|from|to|health):\n${all}")
            endif()
            move_get(player ${victim} in)
            math(EXPR k "${victim} + 1")
            move_get(player ${k} off)
            math(EXPR cost "${in_health} - ${off_health}")
            if(NOT off_from EQUAL 52 OR NOT cost EQUAL 120)
              message(FATAL_ERROR "${run}: the player left the heat action (${off_from} -> ${off_to}) with "
                                  "${off_health} health of ${in_health}, not 120 less")
            endif()
            math(EXPR finishing_held "${finishing_held} + 1")
            # The heat action spends the power and ends the special phase.
            set(posed 0)
          endif()
        endif()
        math(EXPR checked "${checked} + 1")
      endif()
    endif()
    math(EXPR i "${i} + 1")
  endwhile()
  list(LENGTH grabs traced)
  if(NOT checked EQUAL traced OR plain_held EQUAL 0 OR finishing_held EQUAL 0)
    message(FATAL_ERROR "${run}: ${checked} of the ${traced} traced grabs came out of an extension; plain grabs "
                        "that held the player: ${plain_held}, finishing ones: ${finishing_held} "
                        "(frame|from|to|health):\n${all}")
  endif()
endfunction()

boss_grab_road(boss_grab_a 2)
boss_grab_road(boss_grab_b 4)
