# Shared by the battle roads that read where the fighters were drawn (their
# traces keep the host calls ObjectManager::CreateCharacter and Figure::Draw).
#
# fighter_figures(<trace> <out var>): the ids of the fighters' figures, in
# the order the battle built them (slot order).
function(fighter_figures trace out_var)
  file(STRINGS ${trace} built REGEX "\"op\":\"ObjectManager::CreateCharacter\"")
  set(ids)
  foreach(line ${built})
    string(REGEX MATCH "\"(#[0-9]+)\"\\]}$" id "${line}")
    list(APPEND ids ${CMAKE_MATCH_1})
  endforeach()
  set(${out_var} ${ids} PARENT_SCOPE)
endfunction()

# fighter_draws_inside(<trace> <id> <half size> <out var>): fails when the
# figure was never drawn or was drawn with |x| or |z| at or beyond the half
# size (the walls); leaves the figure's draw lines in <out var>. The trace's
# draws are read once for all its figures.
function(fighter_draws_inside trace id half out_var)
  get_property(read GLOBAL PROPERTY "fighter_draws:${trace}" SET)
  if(NOT read)
    file(STRINGS ${trace} draws REGEX "\"op\":\"Figure::Draw\"")
    set_property(GLOBAL PROPERTY "fighter_draws:${trace}" "${draws}")
  endif()
  get_property(draws GLOBAL PROPERTY "fighter_draws:${trace}")
  list(FILTER draws INCLUDE REGEX "\"args\":\\[\"${id}\"")
  if(NOT draws)
    message(FATAL_ERROR "the fighter figure ${id} was never drawn")
  endif()
  foreach(line ${draws})
    string(JSON x GET "${line}" args 1)
    string(JSON z GET "${line}" args 3)
    if(x GREATER_EQUAL ${half} OR x LESS_EQUAL -${half} OR z GREATER_EQUAL ${half} OR z LESS_EQUAL -${half})
      message(FATAL_ERROR "the fighter figure ${id} was drawn outside the walls: ${line}")
    endif()
  endforeach()
  set(${out_var} ${draws} PARENT_SCOPE)
endfunction()

# fighter_draw_from(<trace> <id> <half size> <frame> <out var>): the first
# draw line of the figure at or after <frame> (fighter_draws_inside's checks
# on all its draws); empty when it was not drawn from then on.
function(fighter_draw_from trace id half from out_var)
  fighter_draws_inside(${trace} ${id} ${half} draws)
  foreach(line ${draws})
    string(JSON frame GET "${line}" frame)
    if(frame GREATER_EQUAL from)
      set(${out_var} "${line}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out_var} "" PARENT_SCOPE)
endfunction()
