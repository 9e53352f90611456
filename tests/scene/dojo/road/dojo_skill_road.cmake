# The sample disc's skill shop and style window, checked by the trace and
# what was written back.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DSKILL_PAD=<file> -DSTYLE_PAD=<file> -P dojo_skill_road.cmake
#
# hostcore --scene 8 1 -1 0 from the training save opens the skill shop:
# skill 1 (on offer, its icon) is bought; on the free-skill tab free skill 2
# shows its new mark and, while free skill 1 is not owned, is described as
# not available and CIRCLE on it asks nothing; free skill 1 and then free
# skill 2 are bought; the fourth tab shows skill 3 locked; CROSS returns to
# the top menu. hostcore --scene 8 6 -1 0 opens the style list, where the
# boxer's description names the brawler, learnt before it.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT SKILL_PAD STYLE_PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "dojo_skill_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
set(training ${DISC}/prepared/training_at_the_dojo.sav)

road_run(${HOSTCORE} --disc ${DISC} --scene 8 1 -1 0 --frames 760 --pad ${SKILL_PAD} --load ${training}
         --trace-events ${OUT}/skills.jsonl
         --trace-calls CSENode::SetText,CSENode::SetVertexColors,GuideOverlay::SetPartText,MarkIcon::Draw,MessageWindow::OpenQuestionFormatted,SetFreeSkillLearned,SetSkillLearned,SkillIcon::Draw,TabWindow::SelectTab --records-out ${OUT}/skills.json)
file(STRINGS ${OUT}/skills.jsonl events
     REGEX "\"op\":\"(SkillIcon::Draw|MarkIcon::Draw|Dojo::DrawMark|CSENode::SetVertexColors|Dojo::Charge|Dojo::OpenMenu|TabWindow::SelectTab|MessageWindow::OpenQuestionFormatted|SetSkillLearned|SetFreeSkillLearned)\"")
# (The owned mark of a row in the list's middle is opaque on its four corners.)
road_expect_in_order(events "the skill shop's"
  "SkillIcon::Draw\",\"args\":.1,0,"
  "OpenQuestionFormatted\",.*\"Learn Iron guard for 3,000 yen\\?\""
  "Dojo::Charge\",\"args\":\\[1,247000\\]" "SetSkillLearned\",\"args\":\\[0,1\\]"
  "SetVertexColors\",\"args\":.\"#[0-9]+\",4294967295,4294967295,4294967295,4294967295."
  "Dojo::DrawMark\",\"args\":.1,"
  "SelectTab\",\"args\":\\[1,1\\]" "MarkIcon::Draw\""
  "OpenQuestionFormatted\",.*\"Learn Quick step for 2,000 yen\\?\""
  "Dojo::Charge\",\"args\":\\[1001,245000\\]" "SetFreeSkillLearned\",\"args\":\\[0,1\\]"
  "OpenQuestionFormatted\",.*\"Learn Quicker step for 2,500 yen\\?\""
  "Dojo::Charge\",\"args\":\\[1002,242500\\]" "SetFreeSkillLearned\",\"args\":\\[1,1\\]"
  "SelectTab\",\"args\":\\[3,1\\]" "Dojo::DrawMark\",\"args\":.3,"
  "Dojo::OpenMenu\",\"args\":\\[0,-1,-1\\]")
# (A pattern's brackets must pair, or the list of patterns runs together: a
# lone one is written as any character.)
# Only the three purchases asked: CIRCLE on the blocked free skill asked nothing.
set(questions ${events})
list(FILTER questions INCLUDE REGEX "OpenQuestion")
list(LENGTH questions n)
if(NOT n EQUAL 3)
  message(FATAL_ERROR "the skill shop asked ${n} questions, not 3:\n${questions}")
endif()
file(STRINGS ${OUT}/skills.jsonl guide REGEX "\"op\":\"GuideOverlay::SetPartText\",\"args\":.0,")
road_expect_in_order(guide "the skill shop's descriptions"
  "\"Not available yet\"" "\"Step aside faster still \\(after Quick step\\)\\.\"")
file(READ ${OUT}/skills.json records)
foreach(check "money;242500" "dojo_skills;0;3" "free_skills;0;3")
  list(GET check -1 want)
  list(REMOVE_AT check -1)
  string(JSON got GET "${records}" PlayerData ${check})
  if(NOT got EQUAL want)
    message(FATAL_ERROR "PlayerData ${check} is ${got}, not ${want}")
  endif()
endforeach()

road_run(${HOSTCORE} --disc ${DISC} --scene 8 6 -1 0 --frames 120 --pad ${STYLE_PAD} --load ${training}
         --trace-events ${OUT}/styles.jsonl
         --trace-calls CSENode::SetText,GuideOverlay::SetPartText,MarkIcon::Draw,MessageWindow::OpenQuestionFormatted,SetFreeSkillLearned,SetSkillLearned,SkillIcon::Draw,TabWindow::SelectTab)
file(STRINGS ${OUT}/styles.jsonl texts REGEX "\"op\":\"CSENode::SetText\"")
road_expect_in_order(texts "the style window's"
  "\"Fights with whatever comes to hand\\.\"" "\"Boxer\"" "\"Learnt after Brawler: fights with the fists alone\\.\"")
