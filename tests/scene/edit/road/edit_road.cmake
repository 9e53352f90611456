# The character editor's road on the sample disc.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DSRC=<dir> -DOUT=<dir> -P edit_road.cmake
#
# From a new game whose hero has not been edited: the editor runs the
# first-edit sequence (the keyboard gives the first name), changes the
# shirt, turns the hue of its first colour channel, raises the height, saves
# and ends with transition 3, queueing nothing of its own. The written-back
# record holds the name, the new shirt, its colour and the height, and the
# first-edit flag cleared; the preview figure was rebuilt once for the shirt
# and recoloured for its colour. A second visit
# from that save leaves at once with CROSS: the edit data as before, no save.
# A third one dresses the hero from a design set, keeps it and saves; a
# fourth, with colour types on offer, opens the striped shirt's folder.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC SRC OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "edit_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/save)

road_run(${HOSTCORE} --disc ${DISC} --scene 13 --pad ${SRC}/first_edit_and_save.pad --frames 320 --keyboard Taro
         --load ${DISC}/prepared/editing_the_hero.sav --save ${OUT}/save
         --trace-events ${OUT}/first.jsonl
         --trace-calls ButtonFrame::DrawBack,ButtonFrame::DrawFront,DrawFilledRect,DrawSmallMark,Figure::ApplyColors,ListBoxItem::DrawCell,MessageWindow::OpenMessage,MessageWindow::OpenMessageFormatted,MessageWindow::OpenQuestion,MessageWindow::OpenChoice,MessageWindow::OpenSelect,ObjectManager::CreateFigure,SceneManager::EndScene,SceneManager::PushScene,TabWindow::SelectTab,TextInput::Start,TextRenderer::DrawTextPlain,TexturedPrimitive::Draw,SaveDataDialog::StartSave --records-out ${OUT}/first.json)
file(STRINGS ${OUT}/first.jsonl events REGEX "\"op\":\"(SceneManager::(PushScene|EndScene)|SaveDataDialog::Saved|MessageWindow::Open[A-Za-z]*|ListBox::Decide|TabWindow::SelectTab|TextInput::Start)\"")
road_expect_one_end(events "editor")
road_expect_in_order(events "the first visit's"
  "\"op\":\"MessageWindow::OpenMessage\",\"args\":.7,"
  "\"op\":\"TextInput::Start\""
  "\"op\":\"MessageWindow::OpenMessage\",\"args\":.8,"
  "\"op\":\"TextInput::Start\""
  "\"op\":\"MessageWindow::OpenMessageFormatted\",\"args\":.9,"
  "SelectTab\",\"args\":\\[1,0\\]" "SelectTab\",\"args\":\\[2,0\\]"
  "\"op\":\"ListBox::Decide\",\"args\":\\[\"#[0-9]+\",1\\]"
  "\"op\":\"SaveDataDialog::Saved\"" "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
# The first name is "Taro" (the second was kept); the height (+64) is 183;
# the shirt (type 2, the appearance block's third choice) is design 1 and
# its colour record (units 20..29) has channel 0 in mode 1 with hue 11 (one
# step from the default 10) and the value in the middle of 0..60; the flag
# is cleared; the rest of the record is as the prepared game had it.
road_expect_records(${OUT}/first.json
  "\"EditData\": {\"needs_edit\": 0, \"edit_flags\": 3, \"part_marks\": {\"12\": 128, \"81\": 128}, \"character_names\": {\"0\": 84, \"1\": 97, \"2\": 114, \"3\": 111}, \"character_face\": {}, \"character_values\": {\"0\": 10, \"2\": 183, \"3\": 2}, \"character_parts\": {\"4\": 1}, \"character_colors\": {\"20\": 1, \"22\": 11, \"26\": 30}")
# The preview: built at entry and rebuilt once for the shirt; recoloured
# with the kept colour (mode byte 1 and hue 11 at byte 174 of the record).
file(STRINGS ${OUT}/first.jsonl builds REGEX "\"op\":\"ObjectManager::CreateFigure\"")
list(LENGTH builds nbuilds)
if(NOT nbuilds EQUAL 2)
  message(FATAL_ERROR "the preview was built ${nbuilds} times, not at entry and once for the shirt")
endif()
file(STRINGS ${OUT}/first.jsonl recolours REGEX "\"op\":\"Figure::ApplyColors\",\"args\":\\[\"#[0-9]+\",\"[0-9a-f]+\"")
set(recoloured FALSE)
foreach(r ${recolours})
  string(REGEX MATCH "\"([0-9a-f]+)\"\\]" hex "${r}")
  string(SUBSTRING "${CMAKE_MATCH_1}" 348 12 shirt)
  if(shirt STREQUAL "010000000b00")
    set(recoloured TRUE)
  endif()
endforeach()
if(NOT recoloured)
  message(FATAL_ERROR "the preview was never recoloured with the shirt's new colour")
endif()
# The shirt's first colour swatch (the colour sub-menu's, at 131,107) is the
# base blue turned by the channel's hue: by the default 10 (0xFF2A00FF),
# then by 11 once the hue is stepped (0xFF2F00FF).
file(STRINGS ${OUT}/first.jsonl swatches REGEX "\"op\":\"DrawFilledRect\",\"args\":.131,107,52,10,")
road_expect_in_order(swatches "the shirt's first swatch" "52,10,4280942847" "52,10,4281270527")
# The outfit badge: the hero's first shirt and outfit are no catalogue
# outfit a design set draws (no badge); with the new shirt they are outfit 0,
# which design set 0 draws: badge 1 (the strip's first 16 rows) at 376,26
# from the shirt's choice on.
file(STRINGS ${OUT}/first.jsonl badges REGEX "\"op\":\"(ListBox::Decide|TexturedPrimitive::Draw)\",\"args\":.(\"#[0-9]+\",1\]|[0-9]+,376,26,104,16,)")
set(decided FALSE)
set(shown FALSE)
foreach(b ${badges})
  if(b MATCHES "ListBox::Decide")
    set(decided TRUE)
  elseif(NOT decided)
    message(FATAL_ERROR "a badge was drawn before the shirt was chosen: ${b}")
  elseif(b MATCHES ",376,26,104,16,0,0,")
    set(shown TRUE)
  else()
    message(FATAL_ERROR "the badge drawn is not badge 1: ${b}")
  endif()
endforeach()
if(NOT shown)
  message(FATAL_ERROR "the outfit badge was never drawn")
endif()
# The header's collection rate: 20 of 21 counted parts owned (the hidden
# shirt is never counted, the parameter pack leaves the gold chain out, the
# silk shirt is not obtained yet): 95, where counting the chain gives 90.
file(STRINGS ${OUT}/first.jsonl rates REGEX "\"op\":\"TextRenderer::DrawTextPlain\",\"args\":.\"[0-9]+\",445,10,")
list(LENGTH rates nrates)
if(nrates EQUAL 0)
  message(FATAL_ERROR "the header never drew its collection rate")
endif()
list(GET rates 0 rate)
if(NOT rate MATCHES "\"95\"")
  message(FATAL_ERROR "the header's collection rate is not 95: ${rate}")
endif()
# With the shirt's designs open, the cloth tab's cursor row (the shirt, at
# 25,83) is drawn again over the dimmed column: the cursor frame behind, the
# row's first cell, the frame in front (from the row's inset, 2 pixels, left of it).
file(STRINGS ${OUT}/first.jsonl cursor REGEX "\"op\":\"(ButtonFrame::Draw(Back|Front)|ListBoxItem::DrawCell)\"")
road_expect_in_order(cursor "the list cursor's"
  "DrawBack\",\"args\":\\[\"#[0-9]+\",23,83,80,16,0\\]"
  "DrawCell\",\"args\":\\[\"Shirt\",0,25,83,80,16\\]"
  "DrawFront\",\"args\":\\[\"#[0-9]+\",23,83,80,16,0\\]")
# The colour sub-menu's header marks the shirt's colours as changed (small
# mark 3, right of the part's name) from the hue's step on (frame 140), not before.
file(STRINGS ${OUT}/first.jsonl marks REGEX "\"op\":\"DrawSmallMark\"")
if(NOT marks)
  message(FATAL_ERROR "the changed colours were never marked")
endif()
list(GET marks 0 mark)
if(NOT mark MATCHES "^{\"frame\":140,.*\"args\":\\[3,4294967295,265,64,1,1\\]")
  message(FATAL_ERROR "the changed colours were not marked from the hue's step on: ${marks}")
endif()
if(NOT EXISTS ${OUT}/save/GAMEDATA.SAV)
  message(FATAL_ERROR "the first visit wrote no save")
endif()

road_run(${HOSTCORE} --disc ${DISC} --scene 13 --pad ${SRC}/leave_unchanged.pad --frames 40
         --load ${OUT}/save/GAMEDATA.SAV --trace-events ${OUT}/again.jsonl
         --trace-calls DrawFilledRect,Figure::ApplyColors,MessageWindow::OpenMessage,MessageWindow::OpenMessageFormatted,MessageWindow::OpenQuestion,MessageWindow::OpenChoice,MessageWindow::OpenSelect,ObjectManager::CreateFigure,SceneManager::EndScene,SceneManager::PushScene,SecondHeap::Free,TabWindow::SelectTab,TextInput::Start,TextRenderer::DrawTextPlain,TexturedPrimitive::Draw,SaveDataDialog::StartSave --records-out ${OUT}/again.json)
# The layouts' textures were unpacked on the second heap and go back there.
file(STRINGS ${OUT}/again.jsonl freed REGEX "\"op\":\"SecondHeap::Free\"")
if(NOT freed)
  message(FATAL_ERROR "the editor gave no block back to the second heap")
endif()
file(STRINGS ${OUT}/again.jsonl again REGEX "\"op\":\"(SceneManager::EndScene|SaveDataDialog::(StartSave|Saved)|MessageWindow::Open[A-Za-z]*)\"")
if(NOT again MATCHES "EndScene\",\"args\":\\[3\\]" OR again MATCHES "SaveDataDialog|MessageWindow")
  message(FATAL_ERROR "the second visit did not leave at once without a question or a save: ${again}")
endif()
file(READ ${OUT}/first.json first)
file(READ ${OUT}/again.json second)
string(REGEX MATCH "\"EditData\": {[^\n]*" first_edit "${first}")
string(REGEX MATCH "\"EditData\": {[^\n]*" second_edit "${second}")
if(NOT first_edit STREQUAL second_edit)
  message(FATAL_ERROR "the second visit changed the edit data:\n${first_edit}\n${second_edit}")
endif()

# A third visit from the first one's save tries the design sets: set 0
# dresses the hero in its outfit (outfit 2 of the catalogue, mask 4) and the
# preview is rebuilt; leaving the sets asks whether to keep it, CIRCLE keeps
# it and START saves: the saved parts are the outfit's, the shirt's changed
# colours gone with the shirt.
file(MAKE_DIRECTORY ${OUT}/sets)
road_run(${HOSTCORE} --disc ${DISC} --scene 13 --pad ${SRC}/design_sets.pad --frames 200
         --load ${OUT}/save/GAMEDATA.SAV --save ${OUT}/sets --trace-events ${OUT}/sets.jsonl
         --trace-calls AppearanceSet::BuildFromMask,AppearanceSet::ApplyOutfit,MessageWindow::OpenQuestion,ObjectManager::CreateFigure,SceneManager::EndScene,SceneManager::PushScene
         --records-out ${OUT}/sets.json)
file(STRINGS ${OUT}/sets.jsonl sets REGEX "\"op\":\"(ListBox::Decide|AppearanceSet::[A-Za-z]+|MessageWindow::(OpenQuestion|Dismissed)|ObjectManager::CreateFigure|SaveDataDialog::Saved|SceneManager::[A-Za-z]+Scene)\"")
road_expect_in_order(sets "the design sets'"
  "ListBox::Decide\",\"args\":\\[\"#[0-9]+\",5\\]" "ListBox::Decide\",\"args\":\\[\"#[0-9]+\",0\\]"
  "BuildFromMask\",\"args\":\\[\"#[0-9]+\",4,1,2\\]" "ApplyOutfit\",\"args\":\\[\"#[0-9]+\",2\\]"
  "ObjectManager::CreateFigure\"" "OpenQuestion\",\"args\":\\[6,0,0,0,\"Keep this outfit\\?\",1\\]"
  "Dismissed\",\"args\":\\[6,0\\]" "SaveDataDialog::Saved\"" "EndScene\",\"args\":\\[3\\]")
road_expect_one_end(sets "editor")
road_expect_records(${OUT}/sets.json "\"character_parts\": {\"4\": 3, \"8\": 1, \"18\": 1}, \"character_colors\": {}")

# A fourth visit, with the parts' colour types on offer, opens the striped
# shirt's folder: on its colour-type rows the list's cursor bar stands 16
# pixels further right and 16 narrower and the row's text is inset by 16;
# each row's name is measured and centred in its 16-pixel row (2 below the
# row's top); back on the folder the bar and the insets are the whole row's.
road_run(${HOSTCORE} --disc ${DISC} --scene 13 --pad ${SRC}/colour_types.pad --frames 100
         --load ${DISC}/prepared/shirt_colour_types.sav --trace-events ${OUT}/types.jsonl
         --trace-calls ListBox::DrawCursorBar,ListBox::SetTextInsets,TextRenderer::MeasureText,TextRenderer::DrawTextPlain,SceneManager::EndScene)
file(STRINGS ${OUT}/types.jsonl types REGEX
  "\"op\":\"(ListBox::(DrawCursorBar|SetTextInsets)|SceneManager::EndScene)\"|\"Colour A\"")
road_expect_in_order(types "the colour types'"
  "DrawCursorBar\",\"args\":.\"#[0-9]+\",125,102,160,16."
  "SetTextInsets\",\"args\":.\"#[0-9]+\",16,0,0,0."
  "DrawCursorBar\",\"args\":.\"#[0-9]+\",141,120,144,16."
  "MeasureText\",\"args\":.\"Colour A\"." "DrawTextPlain\",\"args\":.\"Colour A\",143,122,"
  "DrawCursorBar\",\"args\":.\"#[0-9]+\",141,138,144,16."
  "SetTextInsets\",\"args\":.\"#[0-9]+\",0,0,0,0."
  "DrawCursorBar\",\"args\":.\"#[0-9]+\",125,102,160,16."
  "EndScene\",\"args\":.3.")
road_expect_one_end(types "editor")
