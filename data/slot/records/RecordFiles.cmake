# The files the record applications read beside their own screen packs: the
# save-data screens, icon and picture, the automatic load's screen, the number
# fonts, the calendar tiles, the text archive, the date-and-time line and the
# system-font module.
#
#   reelsim_record_files(<target> <slot dir>)
#
# makes them under <slot dir> (the disc's USRDIR/slot) with reelpictool and
# sswtool, from the readable sources beside this file (and sys/backdelete.src).
set(RECORD_FILES_SOURCE ${CMAKE_CURRENT_LIST_DIR})

# reelsim_gfont_files(<out var> <slot dir> <id>:<name>...): the number-font
# pictures <slot dir>/utl/<name>.gim made by reelpictool; their paths in <out var>.
function(reelsim_gfont_files made slot)
  set(files)
  foreach(font ${ARGN})
    string(REPLACE ":" ";" font ${font})
    list(GET font 0 id)
    list(GET font 1 name)
    add_custom_command(OUTPUT ${slot}/utl/${name}.gim
      COMMAND ${CMAKE_COMMAND} -E make_directory ${slot}/utl
      COMMAND $<TARGET_FILE:reelpictool> gfont ${id} ${slot}/utl/${name}.gim
      DEPENDS reelpictool)
    list(APPEND files ${slot}/utl/${name}.gim)
  endforeach()
  set(${made} ${files} PARENT_SCOPE)
endfunction()

function(reelsim_record_files target slot)
  set(src ${RECORD_FILES_SOURCE})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${target}_src)
  set(outs)
  # Movies: <source>:<output under slot>.
  foreach(pair ${src}/../sys/backdelete.src:sd/backdelete.upc ${src}/backload.src:sd/backload.upc
               ${src}/backsave.src:sd/backsave.upc ${src}/utlvdrawtime.src:utl/utlvdrawtime.ssw)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 in)
    list(GET pair 1 out)
    get_filename_component(dir ${slot}/${out} DIRECTORY)
    add_custom_command(OUTPUT ${slot}/${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND $<TARGET_FILE:sswtool> movie ${in} ${slot}/${out}
      DEPENDS sswtool ${in})
    list(APPEND outs ${slot}/${out})
  endforeach()
  # Pictures: <source>:<output under slot>.
  foreach(pair icon0.pic:sd/ICON0.PNG pic1.pic:sd/PIC1.PNG pdframen.pic:utl/pdframen.gim
               pdframes.pic:utl/pdframes.gim pdtext.pic:${work}/pdtext.gim)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 in)
    list(GET pair 1 out)
    if(NOT IS_ABSOLUTE ${out})
      set(out ${slot}/${out})
    endif()
    get_filename_component(dir ${out} DIRECTORY)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND $<TARGET_FILE:reelpictool> picture ${src}/${in} ${out}
      DEPENDS reelpictool ${src}/${in})
    list(APPEND outs ${out})
  endforeach()
  # The automatic load's screen: a pack of one movie.
  add_custom_command(OUTPUT ${slot}/sys/mscheck.upc
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work} ${slot}/sys
    COMMAND $<TARGET_FILE:sswtool> movie ${src}/mscheck.src ${work}/mscheck.ssw
    COMMAND $<TARGET_FILE:sswtool> pack ${slot}/sys/mscheck.upc mscheck=${work}/mscheck.ssw
    DEPENDS sswtool ${src}/mscheck.src)
  # The diary's text archive: the text sheet as its one entry.
  add_custom_command(OUTPUT ${slot}/utl/utlpdtxt.pac
    COMMAND ${CMAKE_COMMAND} -E make_directory ${slot}/utl
    COMMAND $<TARGET_FILE:sswtool> pac ${slot}/utl/utlpdtxt.pac 4 ${work}/pdtext.gim
    DEPENDS sswtool ${work}/pdtext.gim)
  # Number fonts 0 (date and time) and 2 (the diary's).
  reelsim_gfont_files(fonts ${slot} 0:gfonttime 2:gfontpd)
  list(APPEND outs ${fonts})
  add_custom_command(OUTPUT ${slot}/module/libfont.prx
    COMMAND ${CMAKE_COMMAND} -E make_directory ${slot}/module
    COMMAND ${CMAKE_COMMAND} -E copy ${src}/libfont.prx ${slot}/module/libfont.prx
    DEPENDS ${src}/libfont.prx)
  list(APPEND outs ${slot}/sys/mscheck.upc ${slot}/utl/utlpdtxt.pac ${slot}/module/libfont.prx)
  add_custom_target(${target} ALL DEPENDS ${outs})
endfunction()
