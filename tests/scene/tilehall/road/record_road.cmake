# The mahjong record scene (scene 135) from the parlour menu, with its radar
# chart.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P record_road.cmake
#
# From a prepared record (mahjong_record: style values up 50, left 100,
# right 25, down 75) the summary page draws the radar chart around (120,
# 147) with axes of 62 pixels: its spans reach 31 up, 62 left, 15 right and
# 46 down. Once the page has faded in, R turns through the nine pages to
# the last, where R turns no further; L turns back to the summary; and
# CROSS leaves to the mahjong counter (136).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(record_road.cmake HOSTCORE DISC OUT)
set(pad "0 0\n")
foreach(f RANGE 60 380 20)
  math(EXPR f1 "${f} + 1")
  set(button 0x200)
  if(f GREATER 220)
    set(button 0x100)
  endif()
  string(APPEND pad "${f} ${button}\n${f1} 0\n")
endforeach()
string(APPEND pad "400 0x4000\n401 0\n")
file(WRITE ${OUT}/record.pad "${pad}")
road_run(${HOSTCORE} --disc ${DISC} --scene 135 0 --frames 410 --load ${DISC}/prepared/mahjong_record.sav
         --pad ${OUT}/record.pad --trace-events ${OUT}/record.jsonl
         --trace-calls ColorPrimitive::Draw,CSENode::PlayAnimation,SceneManager::PushScene,SceneManager::EndScene)
if(NOT out MATCHES "scene 135 \\(tilehall\\) args 0 0 0\nscene 136 \\(parlormenus\\) args 0 0 0")
  message(FATAL_ERROR "the record scene did not leave to the counter:\n${out}")
endif()

# The radar's spans (its fill colour) in a frame: their extent, or "none".
road_trace_lines(spans ${OUT}/record.jsonl "\"op\":\"ColorPrimitive::Draw\",\"args\":\\[[0-9]+,[0-9]+,[0-9]+,1,2583625854,")
function(radar_at frame var)
  set(left 999)
  set(right -1)
  set(top 999)
  set(bottom -1)
  foreach(s ${spans})
    if(s MATCHES "^{\"frame\":${frame},.*\"args\":\\[([0-9]+),([0-9]+),([0-9]+),")
      math(EXPR end "${CMAKE_MATCH_1} + ${CMAKE_MATCH_3}")
      if(CMAKE_MATCH_1 LESS left)
        set(left ${CMAKE_MATCH_1})
      endif()
      if(end GREATER right)
        set(right ${end})
      endif()
      if(CMAKE_MATCH_2 LESS top)
        set(top ${CMAKE_MATCH_2})
      endif()
      if(CMAKE_MATCH_2 GREATER bottom)
        set(bottom ${CMAKE_MATCH_2})
      endif()
    endif()
  endforeach()
  if(right EQUAL -1)
    set(${var} none PARENT_SCOPE)
  else()
    set(${var} "${left}..${right},${top}..${bottom}" PARENT_SCOPE)
  endif()
endfunction()
# The summary page, the second page, the last page, the summary again.
foreach(frame_want "5;58..135,116..193" "70;none" "230;none" "390;58..135,116..193")
  list(GET frame_want 0 frame)
  list(GET frame_want 1 want)
  radar_at(${frame} got)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "the radar at frame ${frame} spans ${got}, not ${want}")
  endif()
endforeach()

file(STRINGS ${OUT}/record.jsonl events REGEX "\"op\":\"(CSENode::PlayAnimation|SceneManager::(PushScene|EndScene))\"")
set(turns 0)
foreach(e ${events})
  if(e MATCHES "PlayAnimation" AND NOT e MATCHES "^{\"frame\":0,")
    math(EXPR turns "${turns} + 1")
  endif()
endforeach()
if(NOT turns EQUAL 16)
  message(FATAL_ERROR "the record scene showed ${turns} pages after the first, not 16")
endif()
road_expect_in_order(events "the record scene's"
  "PushScene\",\"args\":\\[136,0,0,0\\]" "EndScene\",\"args\":\\[3\\]")
