# The lean against a wall in a battle road's trace, read by the motions its
# fighter's figure plays. Needs MoveRun.cmake (included by the roads).
#
# lean_run(<trace> <slot> <from id> <maximum health> <exit id | STRUCK>): the
# slot's first change <from id> -> 36 is a lean against a wall that plays its
# own motions on the slot's figure, by the side it leans on: the start in
# that frame, the loop once the start (30 motion frames) has played out. No
# lookup of a lean motion fails anywhere in the run.
# - With an exit id the lean runs its whole time by the health it had,
#   (6 - 4 x health ratio) seconds for the fight's first lean (5 seconds
#   below a quarter), then plays the recover, whose end (30 motion frames
#   later) hands over to <exit id>; no blow lands meanwhile.
# - STRUCK: a blow lands on the leaning fighter while its loop plays, before
#   any recover, and the fighter goes down under it (36 -> 27).
function(lean_run trace slot from max_health exit)
  set(start_keys 1426786789 1426786790)   # 0x550B09E5, 0x550B09E6 (back to the wall, facing it)
  set(loop_keys 3555617824 3555617827)    # 0xD3EE6C20, 0xD3EE6C23
  set(recover_keys 1389481599 1389481596) # 0x52D1CE7F, 0x52D1CE7C
  set(lean_keys ${start_keys} ${loop_keys} ${recover_keys})
  file(STRINGS ${trace} finds REGEX "\"op\":\"MotionLibrary::Find\",\"args\":.\"#[0-9]+\",[0-9]+,-1\\]")
  foreach(line ${finds})
    string(REGEX MATCH ",([0-9]+),-1\\]" m "${line}")
    list(FIND lean_keys "${CMAKE_MATCH_1}" lean)
    if(NOT lean EQUAL -1)
      message(FATAL_ERROR "${trace}: a lean motion is missing: ${line}")
    endif()
  endforeach()

  move_frame_changes(${trace} ${slot} changes)
  move_expect_change(changes ${from} 36 0 at in out "${trace}: slot ${slot} never leans (${from} -> 36)")

  # The start played in the change's frame names the figure and the side.
  file(STRINGS ${trace} played REGEX "\"op\":\"Figure::SetMotion\"")
  set(figure "")
  foreach(line ${played})
    string(REGEX MATCH "^{\"frame\":([0-9]+),.*\"args\":.\"(#[0-9]+)\",([0-9]+)," m "${line}")
    if(CMAKE_MATCH_1 EQUAL in_frame)
      list(FIND start_keys "${CMAKE_MATCH_3}" side)
      if(NOT side EQUAL -1)
        set(figure ${CMAKE_MATCH_2})
        break()
      endif()
    endif()
  endforeach()
  if(figure STREQUAL "")
    message(FATAL_ERROR "${trace}: slot ${slot} leaned at frame ${in_frame} without playing a lean start motion")
  endif()
  list(GET loop_keys ${side} loop_key)
  list(GET recover_keys ${side} recover_key)
  # The figure's next lean motions after the start, by frame.
  set(loop -1)
  set(recover -1)
  foreach(line ${played})
    string(REGEX MATCH "^{\"frame\":([0-9]+),.*\"args\":.\"${figure}\",([0-9]+)," m "${line}")
    if(m AND CMAKE_MATCH_1 GREATER in_frame)
      if(loop EQUAL -1 AND CMAKE_MATCH_2 EQUAL loop_key)
        set(loop ${CMAKE_MATCH_1})
      elseif(NOT loop EQUAL -1 AND CMAKE_MATCH_2 EQUAL recover_key)
        set(recover ${CMAKE_MATCH_1})
        break()
      endif()
    endif()
  endforeach()
  # 30 motion frames at two ticks a frame, and the frame the end is seen in.
  math(EXPR started "${loop} - ${in_frame}")
  if(started LESS 30 OR started GREATER 33)
    message(FATAL_ERROR "${trace}: slot ${slot}'s lean start (side ${side}, figure ${figure}) played from frame "
                        "${in_frame} to the loop at ${loop}, not for its 30 motion frames")
  endif()

  if(exit STREQUAL "STRUCK")
    file(STRINGS ${trace} hits REGEX "\"frame\":${out_frame},\"op\":\"ActionAttack::StrikeHit\",\"args\":.[0-9]+,${slot},")
    if(NOT out_to EQUAL 27 OR NOT out_frame GREATER loop OR NOT out_health LESS in_health OR NOT hits OR
       (NOT recover EQUAL -1 AND recover LESS_EQUAL out_frame))
      message(FATAL_ERROR "${trace}: slot ${slot}'s lean from frame ${in_frame} (loop at ${loop}, recover at "
                          "${recover}) left at ${out_frame} ${out_from} -> ${out_to} with ${out_health} of "
                          "${in_health} health, not struck down (27) by a blow during its loop")
    endif()
    return()
  endif()

  math(EXPR ratio "${in_health} * 1000 / ${max_health}")
  if(ratio LESS 250)
    set(ticks 300000)
  else()
    math(EXPR ticks "(6000 - 4 * ${ratio}) * 60")
  endif()
  # Two ticks a frame, in thousandths of a frame.
  math(EXPR leaned "(${recover} - ${loop}) * 1000 - ${ticks} / 2")
  math(EXPR handed "${out_frame} - ${recover}")
  if(recover EQUAL -1 OR leaned LESS -2000 OR leaned GREATER 2000 OR handed LESS 30 OR handed GREATER 33 OR
     NOT out_from EQUAL 36 OR NOT out_to EQUAL exit OR NOT out_health EQUAL in_health)
    message(FATAL_ERROR "${trace}: slot ${slot}'s lean from frame ${in_frame} (${in_health} of ${max_health} health, "
                        "${ticks} thousandths of a tick to lean): loop at ${loop}, recover at ${recover}; it left "
                        "at frame ${out_frame} ${out_from} -> ${out_to} with ${out_health} health, not to ${exit} "
                        "unhurt after the lean's time and the recover's 30 motion frames")
  endif()
endfunction()
