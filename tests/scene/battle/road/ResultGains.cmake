# What a won fight's result screen paid, read from its trace events (the
# lines of BattleResultScreen::Open and ::Multiplier in `events_var`): sets
# gain_0..2 (experience, style experience, money, as the judge gave them),
# level_0..2 and m10_0..2 (each multiplier in tenths, rounded) and
# total_0..2 (gain + gain x (multiplier - 1) + 0.5, truncated) in the
# caller's scope; fails when any is missing.
function(result_screen_gains events_var)
  foreach(line ${${events_var}})
    if(line MATCHES "BattleResultScreen::Open\",\"args\":\\[([0-9]+),([0-9]+),([0-9]+)\\]")
      set(gain_0 ${CMAKE_MATCH_1})
      set(gain_1 ${CMAKE_MATCH_2})
      set(gain_2 ${CMAKE_MATCH_3})
    elseif(line MATCHES "BattleResultScreen::Multiplier\",\"args\":\\[([0-2]),([0-9]+),([0-9]+)(\\.([0-9]+))?\\]")
      # The factor as the trace prints a float (1.39999998): rounded to tenths.
      set(k ${CMAKE_MATCH_1})
      set(level_${k} ${CMAKE_MATCH_2})
      set(whole ${CMAKE_MATCH_3})
      string(SUBSTRING "${CMAKE_MATCH_5}0000" 0 4 frac)
      string(REGEX REPLACE "^0+([0-9])" "\\1" frac "${frac}")
      math(EXPR m10_${k} "(${whole} * 10000 + ${frac} + 500) / 1000")
    endif()
  endforeach()
  foreach(k 0 1 2)
    if(NOT DEFINED gain_${k} OR NOT DEFINED m10_${k})
      message(FATAL_ERROR "the trace lacks the gains or multiplier ${k}:\n${${events_var}}")
    endif()
    math(EXPR total_${k} "${gain_${k}} + (${gain_${k}} * (${m10_${k}} - 10) + 5) / 10")
    foreach(v gain level m10 total)
      set(${v}_${k} ${${v}_${k}} PARENT_SCOPE)
    endforeach()
  endforeach()
endfunction()

# A field of the player record in the written-back records `json`, 0 when
# the records leave it out (zero values are not written).
function(record_value json out)
  string(JSON v ERROR_VARIABLE missing GET "${json}" PlayerData ${ARGN})
  if(missing)
    set(v 0)
  endif()
  set(${out} ${v} PARENT_SCOPE)
endfunction()
