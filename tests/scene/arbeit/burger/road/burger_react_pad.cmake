# The burger pad that reacts to the game, for any seed.
#
#   cmake -DSTART=<start pad> -DOUT_PAD=<file> -P burger_react_pad.cmake
#
# writes it to OUT_PAD (bench/burger-frame-cost); the burger road includes
# this file for the function.
#
# burger_react_pad(<var> <start pad> <waits>): the start pad, then <waits>
# waits on the next wanted ingredient to come within reach (Burger::InReach
# LANE), one branch a lane, or on the shift's end (Burger::End). A branch
# presses LEFT four times, which takes the cook to lane 0 from anywhere, and
# RIGHT once a lane to the ingredient's; the cook slides four lanes in 15
# frames, and the best catch (0.70 to 0.72 of the lane) comes 29 to 32
# frames after the ingredient enters reach at 0.54, so CIRCLE goes down 30
# frames after the cue. Once the shift is over, CIRCLE every 16 frames
# passes the result and rank windows.
function(burger_react_pad var start waits)
  file(READ ${start} text)
  set(at 1000)
  foreach(wait RANGE 1 ${waits})
    foreach(lane RANGE 0 4)
      math(EXPR f "${at} + ${lane} * 100")
      set(how or)
      if(lane EQUAL 0)
        set(how on)
      endif()
      string(APPEND text "${f} ${how} Burger::InReach ${lane}\n")
      math(EXPR steps "4 + ${lane}")
      foreach(step RANGE 1 ${steps})
        set(button 0x0080)
        if(step GREATER 4)
          set(button 0x0020)
        endif()
        math(EXPR up "${f} + 1")
        string(APPEND text "${f} ${button}\n${up} 0\n")
        math(EXPR f "${f} + 2")
      endforeach()
      math(EXPR f "${at} + ${lane} * 100 + 30")
      math(EXPR up "${f} + 1")
      string(APPEND text "${f} 0x2000\n${up} 0\n")
    endforeach()
    math(EXPR f "${at} + 500")
    string(APPEND text "${f} or Burger::End\n")
    foreach(press RANGE 0 20)
      math(EXPR down "${f} + 11 + ${press} * 16")
      math(EXPR up "${down} + 1")
      string(APPEND text "${down} 0x2000\n${up} 0\n")
    endforeach()
    math(EXPR at "${at} + 1000")
  endforeach()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

if(DEFINED OUT_PAD)
  burger_react_pad(pad ${START} 30)
  file(WRITE ${OUT_PAD} "${pad}")
endif()
