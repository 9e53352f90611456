# The bosses' own attacks, one fight a boss (config/start_info_boss_*.xml:
# the boss fight of the boss-moves road with another boss number; the
# watching player skips the intro), each won by the computer brawler's
# knockout:
# - rush (boss 10, AI_007): the forward rush (75) carries the boss on along
#   its rush motion; extension 0 (74) is a rest of at least 60 ticks;
# - swing (boss 30, AI_009): extension 1 (74) swings at the standing brawler
#   and throws it into its reaction (91), which leaves it dizzy with its
#   marker (35, the timerless dizziness); the boss's dash strike (12) at it
#   is a finishing one: the boss's timed flag (a quarter second) starts in
#   the blow's frame, and with it the boss's heat action (51 with 52) at
#   once after the blow;
# - wide swing (boss 32: the swing fight with boss 32): extension 6 (74)
#   swings from its own striking point with its wider reach, and its blow
#   throws the brawler into its reaction (91) in the blow's frame;
# - catch (boss 11, AI_007): the boss's run catches the brawler and carries
#   it (76 with 77 as a pair); without heat the carry ends in the throw,
#   which costs the brawler health; powered, it carries the brawler into a
#   wall and finishes with its heat action (51 with 52), which costs more;
# - katana (boss 31, AI_006): hurt, the boss's counter-grab turns into its
#   paired finish (92 with 93): its camera motion plays, the target's side
#   is played from the boss's own motions, and the pair goes on into the
#   exchange of blows (89 with 90).
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)

function(boss_require changes_var from to start out_var what)
  move_first(${changes_var} ${from} ${to} ${start} at)
  if(at EQUAL -1)
    string(REPLACE ";" "\n" all "${${changes_var}}")
    message(FATAL_ERROR "${what}: no change ${from} -> ${to} (frame|from|to|health):\n${all}")
  endif()
  set(${out_var} ${at} PARENT_SCOPE)
endfunction()

# (Square brackets would keep a CMake list from splitting: "." stands for them.)
set(c "\"op\":\"FighterAction::Change\",\"args\":.")

# --- rush: boss 10 ---
# Seed 1: the brawler's strikes step in, so where the fight goes and
# whether the boss rushes at all is the fight's luck (no pad plays it).
move_run(boss_rush ${SRC}/intro_skip.pad 5500 SEED 1 CALLS Figure::SetMotion,Figure::SetPosition
         --disc-file config/start_info.xml=${DISC}/config/start_info_boss_rush.xml)
move_frame_changes(${OUT}/boss_rush.jsonl 1 boss)
boss_require(boss 0 75 0 rush "the rush road")
move_get(boss ${rush} r)
math(EXPR after "${rush} + 1")
boss_require(boss 75 0 ${after} rush_end "the rush road")
move_get(boss ${rush_end} e)
# heat_00001_48: the heat set's rush motion, played by the boss's figure as
# the rush starts; its position before the rush and as it ends.
set(rush_key 1611590492)
move_op_lines(${OUT}/boss_rush.jsonl Figure::SetMotion played)
list(FILTER played INCLUDE REGEX "\"frame\":${r_frame},\"op\":\"Figure::SetMotion\",\"args\":.\"#[0-9]+\",${rush_key},")
if(NOT played MATCHES "\"(#[0-9]+)\"")
  message(FATAL_ERROR "the rush at frame ${r_frame} played no rush motion (${rush_key})")
endif()
set(figure ${CMAKE_MATCH_1})
math(EXPR before_frame "${r_frame} - 1")
move_op_lines(${OUT}/boss_rush.jsonl Figure::SetPosition positions)
foreach(at ${before_frame} ${e_frame})
  set(p ${positions})
  list(FILTER p INCLUDE REGEX "\"frame\":${at},\"op\":\"Figure::SetPosition\",\"args\":.\"${figure}\",")
  string(REGEX MATCH "\"${figure}\",([-0-9.e]+),[-0-9.e]+,([-0-9.e]+)" m "${p}")
  list(APPEND xs ${CMAKE_MATCH_1})
  list(APPEND zs ${CMAKE_MATCH_2})
endforeach()
list(GET xs 0 x0)
list(GET xs 1 x1)
list(GET zs 0 z0)
list(GET zs 1 z1)
# Squared ground distance, in hundredths (CMake's math is integer only).
foreach(v x0 x1 z0 z1)
  if(${v} MATCHES "e-")
    set(${v} 0)  # a tiny value written with an exponent
  endif()
  string(REGEX MATCH "^-?[0-9]+" whole "${${v}}")
  string(REGEX MATCH "\\.([0-9]?[0-9]?)" frac "${${v}}")
  set(frac "${CMAKE_MATCH_1}00")
  string(SUBSTRING "${frac}" 0 2 frac)
  string(REGEX REPLACE "^0" "" frac "${frac}")
  if(frac STREQUAL "")
    set(frac 0)
  endif()
  if(${v} MATCHES "^-")
    math(EXPR ${v}_c "${whole} * 100 - ${frac}")
  else()
    math(EXPR ${v}_c "${whole} * 100 + ${frac}")
  endif()
endforeach()
math(EXPR moved2 "(${x1_c} - ${x0_c}) * (${x1_c} - ${x0_c}) + (${z1_c} - ${z0_c}) * (${z1_c} - ${z0_c})")
# At least 8 units: the rush's root run, less where it stopped near the brawler.
if(moved2 LESS 640000)
  message(FATAL_ERROR "the rush (frames ${r_frame}-${e_frame}) carried the boss from ${x0},${z0} only to ${x1},${z1}")
endif()
boss_require(boss 0 74 0 rest "the rush road")
move_get(boss ${rest} s)
math(EXPR after "${rest} + 1")
boss_require(boss 74 0 ${after} rest_end "the rush road")
move_get(boss ${rest_end} t)
math(EXPR rested "${t_frame} - ${s_frame}")
if(rested LESS 30)
  message(FATAL_ERROR "extension 0 rested ${rested} frames (frames ${s_frame}-${t_frame}), not the 60 ticks of its rest")
endif()

# The announcer speaks in the battle of boss 10: the boss's fight-start line
# (boss cue 0) as the fight begins, its taunt line (2) and, with its health
# below a tenth, its low-health line (1); the common channel stays silent:
# the brawler in the player's slot keeps more than half its health, and no
# combo's line was drawn.
move_events(${OUT}/boss_rush.jsonl "BattleAnnouncer::Play" lines)
move_frame_of(${OUT}/boss_rush.jsonl "\"op\":\"BattleFlow::State\",\"args\":.5\\]" 0 fight)
list(GET lines 0 first)
move_fields("${first}" said_at channel cue)
if(NOT channel STREQUAL "\"boss\"" OR NOT cue EQUAL 0 OR said_at GREATER fight OR NOT lines MATCHES "\"boss\"\\|2"
   OR NOT lines MATCHES "\"boss\"\\|1" OR lines MATCHES "common")
  message(FATAL_ERROR "the rush road's announcer lines (frame|channel|cue; the fight began at frame ${fight}): ${lines}")
endif()

# --- swing: boss 30 ---
# Seed 24 (29 and 51 of the seeds 1-110 go so too): the boss is the
# computer's, so whether its dash strike finds the brawler still dizzy is
# the fight's luck.
move_run(boss_swing ${SRC}/intro_skip.pad 5500 SEED 24
         --disc-file config/start_info.xml=${DISC}/config/start_info_boss_swing.xml)
file(STRINGS ${OUT}/boss_swing.jsonl events REGEX "\"op\":\"FighterAction::Change\"")
road_expect_in_order(events "the swing road's" "${c}1,0,74," "${c}0,[0-9]+,91," "${c}1,74,0,")
move_frame_changes(${OUT}/boss_swing.jsonl 1 boss)
move_frame_changes(${OUT}/boss_swing.jsonl 0 brawler)
boss_require(brawler 91 "*" 0 swung "the swing road")
boss_require(brawler "*" 35 ${swung} dizzy "the swing road")
boss_require(brawler 35 23 ${dizzy} struck "the swing road")
move_get(brawler ${dizzy} dz)
move_get(brawler ${struck} st)
boss_require(boss 2 12 0 dash "the swing road")
move_get(boss ${dash} ds)
while(ds_frame LESS dz_frame)
  math(EXPR next "${dash} + 1")
  boss_require(boss 2 12 ${next} dash "the swing road")
  move_get(boss ${dash} ds)
endwhile()
boss_require(boss 12 51 ${dash} finish "the swing road")
move_get(boss ${finish} fh)
math(EXPR after_blow "${fh_frame} - ${st_frame}")
if(ds_frame GREATER st_frame OR after_blow LESS 0 OR after_blow GREATER 20 OR NOT st_health LESS dz_health)
  message(FATAL_ERROR "the brawler left dizzy at frame ${dz_frame} (${dz_health} health) was struck at frame "
                      "${st_frame} (${st_health}); the boss's dash strike began at ${ds_frame} and its heat action "
                      "at ${fh_frame}")
endif()
move_frame_of(${OUT}/boss_swing.jsonl "\"op\":\"ActionDizzy::Begin\",\"args\":.0,1." ${dz_frame} marker)
move_frame_of(${OUT}/boss_swing.jsonl "\"op\":\"BattleBossControl::StartTimedFlag\",\"args\":.0.25." ${dz_frame} timed)
if(NOT marker EQUAL dz_frame OR NOT timed EQUAL st_frame)
  message(FATAL_ERROR "the brawler's dizziness of frame ${dz_frame} began timerless at frame ${marker}, the boss's "
                      "timed flag of a quarter second started at ${timed}, not in the finishing blow's frame ${st_frame}")
endif()

# --- wide swing: boss 32 ---
# Seed 9 (seeds 2-7 and 10-20 go so too): the boss is the computer's, so when it
# swings is the fight's luck; every swing of the fight is traced with its
# phase (71: extension 6) and whether it struck.
file(READ ${DISC}/config/start_info_boss_swing.xml swing_start)
string(REPLACE "<battle_spc_id>30</battle_spc_id>" "<battle_spc_id>32</battle_spc_id>" wide_start "${swing_start}")
file(WRITE ${OUT}/start_info_boss_wide.xml "${wide_start}")
move_run(boss_wide ${SRC}/intro_skip.pad 5500 SEED 9
         --disc-file config/start_info.xml=${OUT}/start_info_boss_wide.xml)
file(STRINGS ${OUT}/boss_wide.jsonl events REGEX "\"op\":\"(FighterAction::Change|ActionBoss::Swing)\"")
road_expect_in_order(events "the wide swing road's" "${c}1,0,74," "\"ActionBoss::Swing\",\"args\":.1,71,1." "${c}0,[0-9]+,91,"
                     "${c}1,74,0,")
move_frame_of(${OUT}/boss_wide.jsonl "\"ActionBoss::Swing\",\"args\":.1,71,1." 0 blow)
move_frame_of(${OUT}/boss_wide.jsonl "${c}0,[0-9]+,91," 0 thrown)
if(NOT blow EQUAL thrown)
  message(FATAL_ERROR "extension 6's blow of frame ${blow} threw the brawler into its reaction at frame ${thrown}")
endif()

# The common channel's half-health line: the player's slot falls below half
# the health it started with (a blow, a throw or a heat action), and the
# half-health line (common cue 3) plays once no line is playing, the
# channel's first; unless the slot falls below a tenth, no low-health line
# (4) plays.
function(boss_expect_half_health_line trace road)
  file(STRINGS ${trace} lines REGEX "\"op\":\"(FighterAction::Change|ActionAttack::StrikeHit)\",\"args\":.[0-9]")
  set(full -1)
  set(half -1)
  set(above -1)
  set(low 0)
  foreach(line ${lines})
    set(left "")
    if(line MATCHES "\"frame\":([0-9]+),.*Change\",\"args\":.0,[0-9]+,[0-9]+,([0-9.]+),")
      set(left ${CMAKE_MATCH_2})
    elseif(line MATCHES "\"frame\":([0-9]+),.*StrikeHit\",\"args\":.[0-9]+,0,[0-9.]+,([0-9.]+)")
      set(left ${CMAKE_MATCH_2})
    endif()
    if(left STREQUAL "")
      continue()
    endif()
    set(at ${CMAKE_MATCH_1})
    string(REGEX REPLACE "\\..*" "" left "${left}")
    if(full EQUAL -1)
      set(full ${left})
      math(EXPR halved "${full} / 2")
      math(EXPR tenth "${full} / 10")
    endif()
    if(half EQUAL -1)
      if(left LESS halved)
        set(half ${at})
      else()
        set(above ${at})
      endif()
    endif()
    if(left LESS tenth)
      set(low 1)
    endif()
  endforeach()
  move_events(${trace} "BattleAnnouncer::Play" said)
  set(common)
  foreach(l ${said})
    if(l MATCHES "\"common\"")
      list(APPEND common "${l}")
    endif()
  endforeach()
  set(first_common "-1|none|-1")
  if(common)
    list(GET common 0 first_common)
  endif()
  move_fields("${first_common}" common_at channel common_cue)
  # No event marks the blow itself (a heat action's damage lands between the
  # victim's changes): the line falls between the last health seen above
  # half and the first seen below it.
  if(half EQUAL -1 OR NOT common_cue EQUAL 3 OR NOT common_at GREATER above OR common_at GREATER half
     OR (NOT low AND common MATCHES "\"common\"\\|4"))
    message(FATAL_ERROR "${road}: the player's slot (${full} health) fell below half between frames ${above} and ${half}; the "
                        "announcer's lines (frame|channel|cue): ${said}")
  endif()
endfunction()

# --- catch: boss 11 ---
# Seed 3: both fighters are the computer's (the watching player's pad only
# skips the intro), so which carry ends how is the fight's luck: here the
# first ends without heat, a later one, powered, at a wall. (12 of the seeds
# 1-24 go so and end in the brawler's win.)
move_run(boss_catch ${SRC}/intro_skip.pad 5500 SEED 3
         --disc-file config/start_info.xml=${DISC}/config/start_info_boss_catch.xml)
move_frame_changes(${OUT}/boss_catch.jsonl 1 boss)
move_frame_changes(${OUT}/boss_catch.jsonl 0 brawler)
# The throw after a carry that ends without heat.
boss_require(boss 2 76 0 catch "the catch road")
move_get(boss ${catch} k)
boss_require(brawler "*" 77 0 carried "the catch road")
move_get(brawler ${carried} cd)
boss_require(brawler 77 0 ${carried} thrown "the catch road")
move_get(brawler ${thrown} th)
if(NOT cd_frame EQUAL k_frame OR NOT th_health LESS cd_health)
  message(FATAL_ERROR "the catch at frame ${k_frame} (the brawler carried from frame ${cd_frame} with ${cd_health}) "
                      "ended in a throw at frame ${th_frame} leaving ${th_health}")
endif()
# The powered carry into a wall and the heat action.
boss_require(boss 76 51 0 finish "the catch road")
move_get(boss ${finish} f)
boss_require(brawler 77 52 0 held "the catch road")
move_get(brawler ${held} h)
math(EXPR after "${held} + 1")
move_get(brawler ${after} hit)
if(NOT hit_from EQUAL 52)
  message(FATAL_ERROR "the brawler's change after its heat action's start is ${hit_from} -> ${hit_to}")
endif()
math(EXPR throw_cost "${cd_health} - ${th_health}")
math(EXPR heat_cost "${h_health} - ${hit_health}")
if(NOT f_frame EQUAL h_frame OR NOT heat_cost GREATER throw_cost)
  message(FATAL_ERROR "the heat action at the wall (frame ${f_frame}, the brawler's from ${h_frame}) cost it "
                      "${heat_cost} health, the throw ${throw_cost}")
endif()

# The brawler (900 health) falls below half in the heat action at the wall:
# the common channel's first line is the half-health one.
boss_expect_half_health_line(${OUT}/boss_catch.jsonl "the catch road")

# --- katana: boss 31 ---
# Seed 1 (15 of the seeds 1-20 go so): both fighters are the computer's,
# so whether the brawler wins after the finish is the fight's luck.
move_run(boss_katana ${SRC}/intro_skip.pad 5500 SEED 1 CALLS Camera::SetMotion,MotionLibrary::Find
         --disc-file config/start_info.xml=${DISC}/config/start_info_boss_katana.xml)
# heat_00001_59, _57 and _58: the first motion of the finish, its camera
# motion (two entries before it) and the target's side (one before it).
set(first_key 1695625682)
set(camera_key 1729180920)
set(target_key 1712403301)
file(STRINGS ${OUT}/boss_katana.jsonl events
     REGEX "\"op\":\"(FighterAction::Change|Camera::SetMotion|MotionLibrary::Find)\"")
road_expect_in_order(events "the katana road's"
  "${c}1,[0-9]+,92," "${c}0,[0-9]+,93,"
  "\"MotionLibrary::Find\",\"args\":.\"#[0-9]+\",${first_key},"
  "\"Camera::SetMotion\",\"args\":.\"#[0-9]+\",${camera_key}."
  "\"MotionLibrary::Find\",\"args\":.\"#[0-9]+\",${target_key},"
  "${c}1,92,89," "${c}0,93,90,")
# Both sides of the finish come from the boss's library.
set(libraries)
foreach(line ${events})
  if(line MATCHES "\"MotionLibrary::Find\",\"args\":.\"(#[0-9]+)\",(${first_key}|${target_key}),")
    list(APPEND libraries ${CMAKE_MATCH_1})
  endif()
endforeach()
list(REMOVE_DUPLICATES libraries)
list(LENGTH libraries n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "the finish's two sides were played from the libraries ${libraries}, not the boss's alone")
endif()
