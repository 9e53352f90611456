# A save with one damaged byte holds the play diary's records all the same:
# the hall module refuses to read it, the user makes a new hall and saves,
# and the damaged file must still be on disk, byte for byte, under the name
# the run gives. Three runs of the hall road's pad and a delete:
#   1. the hall road's save (written by reelsim, so behind its checksum
#      trailer) with a byte flipped: refused by the save data, kept as
#      DATA.BIN.refused;
#   2. the save of run 1 damaged too: the first kept file stays, the new one
#      is DATA.BIN.refused.2;
#   then "del utility" deletes the save: both kept files stay, named;
#   3. the road's seed (written by recordtool, without the trailer) with a
#      byte flipped in the diary's records: refused by the record pack, kept as
#      DATA.BIN.older.
#
#   cmake -DREELSIM=<reelsim> -DDISC=<disc> -DSAVE=<the hall road's DATA.BIN>
#         -DSEED=<the road's seed image> -DPAD=<hall/enter.pad> -DOUT=<scratch> -P RefusedSaveRoad.cmake
foreach(v REELSIM DISC SAVE SEED PAD OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "RefusedSaveRoad.cmake: -D${v}= is required")
  endif()
endforeach()
set(dir ${OUT}/QTVR40817du00)
set(file ${dir}/DATA.BIN)

# Flips every bit of the byte at `offset` of `path`.
function(flip path offset)
  execute_process(COMMAND sh -c [=[b=$(od -An -tu1 -j "$1" -N1 "$0") && printf "$(printf '\\%03o' $((b ^ 255)))" | dd of="$0" bs=1 seek="$1" conv=notrunc 2>/dev/null]=]
                  ${path} ${offset} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot damage ${path}")
  endif()
endfunction()

# Runs the hall module with the pad over the save in ${dir}; its output in `out`.
function(play out)
  execute_process(COMMAND ${REELSIM} --disc ${DISC} --start 4 --saves ${OUT} --pad ${PAD} --keyboard "Lucky Hall"
                  OUTPUT_VARIABLE o ERROR_VARIABLE e RESULT_VARIABLE rc TIMEOUT 60)
  if(NOT o MATCHES "hd: list 0: 0 halls, new-hall item\n" OR NOT o MATCHES "hd: save done")
    message(FATAL_ERROR "the run did not start empty and save (exit ${rc}):\n${o}${e}")
  endif()
  set(${out} "${o}${e}" PARENT_SCOPE)
endfunction()

function(expect_said text what)
  string(FIND "${text}" "${what}" at)
  if(at LESS 0)
    message(FATAL_ERROR "expected \"${what}\" in:\n${text}")
  endif()
endfunction()

function(expect_same kept original)
  if(NOT EXISTS ${kept})
    message(FATAL_ERROR "${kept} is not there")
  endif()
  file(SHA256 ${kept} a)
  file(SHA256 ${original} b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "${kept} is not the damaged save byte for byte")
  endif()
endfunction()

# 1. The save written by reelsim, damaged in its middle.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${dir})
file(COPY_FILE ${SAVE} ${file})
file(SIZE ${file} size)
math(EXPR middle "${size} / 2")
flip(${file} ${middle})
file(COPY_FILE ${file} ${OUT}/first.bin)
play(said)
expect_said("${said}" "save data ${file}: checksum does not match its bytes; the save is not read\n")
expect_said("${said}" "save data ${file}: checksum does not match its bytes; kept as ${file}.refused before the new save replaces it\n")
expect_same(${file}.refused ${OUT}/first.bin)

# 2. The new save damaged as well: kept beside the first, which stays as it was.
flip(${file} 40)
file(COPY_FILE ${file} ${OUT}/second.bin)
play(said)
expect_said("${said}" "kept as ${file}.refused.2 before the new save replaces it\n")
expect_same(${file}.refused ${OUT}/first.bin)
expect_same(${file}.refused.2 ${OUT}/second.bin)

# The save deleted by the user ("del utility", a list-delete of the utility
# save): the kept files are no part of the save the list showed; they stay.
file(WRITE ${OUT}/idle.pad "0 *400\n")
execute_process(COMMAND ${REELSIM} --disc ${DISC} --start 7 --saves ${OUT} --pad ${OUT}/idle.pad
                OUTPUT_VARIABLE o ERROR_VARIABLE e RESULT_VARIABLE rc TIMEOUT 60)
expect_said("${o}${e}" "sddelete: save kind 2, result 0\n")
expect_said("${o}${e}" "save data ${dir}: the save is deleted; the files kept aside by earlier saves stay: DATA.BIN.refused, DATA.BIN.refused.2\n")
if(EXISTS ${file})
  message(FATAL_ERROR "the deleted save is still there:\n${o}${e}")
endif()
expect_same(${file}.refused ${OUT}/first.bin)
expect_same(${file}.refused.2 ${OUT}/second.bin)

# 3. A save without the trailer, damaged inside the diary's records: the
# record pack's own checksum refuses it.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${dir})
file(COPY_FILE ${SEED} ${file})
file(SIZE ${file} size)
math(EXPR last "${size} - 20")  # inside the last diary entry, before TAIL
flip(${file} ${last})
file(COPY_FILE ${file} ${OUT}/seed.bin)
play(said)
expect_said("${said}" "hd: the save could not be read; the halls are kept\n")
expect_said("${said}" "save data ${file}: written without a checksum; kept as ${file}.older before the new save replaces it\n")
expect_same(${file}.older ${OUT}/seed.bin)
file(REMOVE_RECURSE ${OUT})

# 4. A save the host cannot write (the save's name taken by a folder): the
# game hears it failed and goes on, and the run exits 1 saying so (it ended
# "0 errors", exit 0). Nothing in the folder is touched.
file(MAKE_DIRECTORY ${file})
execute_process(COMMAND ${REELSIM} --disc ${DISC} --start 4 --saves ${OUT} --pad ${PAD} --keyboard "Lucky Hall"
                OUTPUT_VARIABLE o ERROR_VARIABLE e RESULT_VARIABLE rc TIMEOUT 60)
expect_said("${o}${e}" "hd: save failed")
expect_said("${o}${e}" "reelsim: 1 save could not be written; the old save data is kept\n")
if(NOT rc EQUAL 1 OR NOT IS_DIRECTORY ${file})
  message(FATAL_ERROR "a failed save: exit ${rc}, expected 1, the folder kept:\n${o}${e}")
endif()
file(REMOVE_RECURSE ${OUT})

# 5. DATA.BIN a link to a save elsewhere, one without the trailer: the save
# replaces the file the link names, so that file is kept first, as a regular
# DATA.BIN would be (it was overwritten with nothing kept).
file(MAKE_DIRECTORY ${dir} ${OUT}/elsewhere)
file(COPY_FILE ${SEED} ${OUT}/elsewhere/DATA.BIN)
file(CREATE_LINK ${OUT}/elsewhere/DATA.BIN ${file} SYMBOLIC)
play(said)
expect_said("${said}" "save data ${file} (a link to ${OUT}/elsewhere/DATA.BIN): written without a checksum; kept as ${file}.older before the new save replaces it\n")
expect_same(${file}.older ${SEED})
if(NOT IS_SYMLINK ${file})
  message(FATAL_ERROR "the link was replaced:\n${said}")
endif()
file(REMOVE_RECURSE ${OUT})
