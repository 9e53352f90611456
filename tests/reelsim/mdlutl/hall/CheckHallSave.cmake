# Reads the hall road's save and checks its hall chunks: one hall record in
# list 0 ("Lucky Hall", 2 islands of 14 and 15 machines, rate 60) with the two machine-days
# the road entered on 2006-01-01 (island 1's first machine: big 4, 1000
# games; island 2's first: regular 2), and the diary's chunks (its names and
# its records) as the save the road started from held them, byte for byte.
#
#   cmake -DSAVES=<dir> -DSEED=<the first save image> -P CheckHallSave.cmake
foreach(v SAVES SEED)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "CheckHallSave.cmake: -D${v}= is required")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/HallImage.cmake)
# The diary's chunks of the image in `hex`: "TAG:bytes" each.
function(diary_chunks out)
  set(all)
  foreach(tag UPIN UPCR)
    chunk(${tag} at)
    word(${at} 4 size)
    bytes(${at} ${size} data)
    word(${at}+8 4 count)
    list(APPEND all "${tag}:${count}:${data}")
  endforeach()
  set(${out} "${all}" PARENT_SCOPE)
endfunction()
file(READ ${SEED} hex HEX)
diary_chunks(seeded)
if(NOT seeded MATCHES "^UPIN:[0-9]+:[0-9a-f]+;UPCR:2:")
  message(FATAL_ERROR "the first save holds no diary entries: ${seeded}")
endif()
read_save(${SAVES})
one_hall("")
word(${hall}+16 4 list)
expect("hall list" ${list} 0)
math(EXPR block "${hall} + 20")
bytes(${block} 4 magic)
expect("hall magic" ${magic} 48445348)  # HDSH
word(${block}+8 4 days)
expect("day records" ${days} 2)
word(${block}+24 1 islands)
expect("islands" ${islands} 2)
bytes(${block}+25 3 machines)
expect("machines per island" ${machines} 0e0f00)
word(${block}+51 1 rate)
expect("rate" ${rate} 60)
# The hall's name, typed on the keyboard, is in the save's name table.
string(FIND "${hex}" "4c00750063006b0079002000480061006c006c00" named)
if(named LESS 0)
  message(FATAL_ERROR "the name \"Lucky Hall\" is not in the save")
endif()
# Behind the 416-byte header: per island its machine count, per machine its
# number, record count and records (date, position, big, regular, valid;
# games).
word(${block}+416 2 count)
expect("island 1 machines" ${count} 14)
word(${block}+420 2 count)
expect("island 1, machine 1 records" ${count} 1)
word(${block}+422 4 day)
expect("island 1, machine 1 day" ${day} 2148008209)  # 0x80080111: 2006-01-01, big 4
word(${block}+426 4 games)
expect("island 1, machine 1 games" ${games} 1000)
word(${block}+482 2 count)
expect("island 2 machines" ${count} 15)
word(${block}+484 2 number)
expect("island 2, machine 1 number" ${number} 15)
word(${block}+486 2 count)
expect("island 2, machine 1 records" ${count} 1)
word(${block}+488 4 day)
expect("island 2, machine 1 day" ${day} 2181038353)  # 0x82000111: 2006-01-01, regular 2
diary_chunks(kept)
if(NOT kept STREQUAL seeded)
  message(FATAL_ERROR "the diary's chunks changed:\n${seeded}\n${kept}")
endif()
message(STATUS "hall save: 1 hall, 2 islands (14 15), rate 60, 2 machine-days; the diary's 2 entries kept")
