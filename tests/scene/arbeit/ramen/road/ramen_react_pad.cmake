# ramen_react_pad(<var> <start pad> <waits>): the start pad, then <waits>
# waits on the gauge. The cursor reaching the innermost window of the next
# target (Ramen::InWindow 3) is answered with CIRCLE on the next frame, the
# best one (the cursor crosses that 6-pixel window in a frame or two); a
# special move (Ramen::Special) with CIRCLE every other frame until its
# presses are counted (Ramen::SpecialPresses); the shift's end (Ramen::End)
# with CIRCLE every 16 frames, 61 times, through the result and rank
# windows.
function(ramen_react_pad var start waits)
  file(READ ${start} text)
  set(at 1000)
  foreach(wait RANGE 1 ${waits})
    math(EXPR up "${at} + 1")
    string(APPEND text "${at} on Ramen::InWindow 3\n${at} 0x2000\n${up} 0\n")
    math(EXPR f "${at} + 100")
    math(EXPR up "${f} + 1")
    math(EXPR again "${f} + 2")
    string(APPEND text "${f} or Ramen::Special\n${f} 0x2000\n${up} 0\n${again} again\n")
    math(EXPR f "${at} + 200")
    math(EXPR up "${f} + 1")
    string(APPEND text "${f} or Ramen::SpecialPresses\n${up} 0\n")
    math(EXPR f "${at} + 300")
    string(APPEND text "${f} or Ramen::End\n")
    foreach(press RANGE 0 60)
      math(EXPR down "${f} + 1 + ${press} * 16")
      math(EXPR up "${down} + 1")
      string(APPEND text "${down} 0x2000\n${up} 0\n")
    endforeach()
    math(EXPR at "${at} + 1300")
  endforeach()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
