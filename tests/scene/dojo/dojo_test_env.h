// A dojo without the loader: its packs made in code and put in the resource
// manager, the scene made and run frame by frame as the runner runs it.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/BattleSetup.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/NameHash.h"
#include "host/PlayerData.h"
#include "host/PlayerMoney.h"
#include "host/SceneManager.h"
#include "hostcore/MessageFile.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/dojo/DojoController.h"
#include "scene/dojo/DojoMenus.h"
#include "scene/dojo/DojoShop.h"
#include "scene/dojo/SceneDojo.h"
#include "tests/support/FrameSteps.h"
#include "tests/support/SoundBanks.h"
#include "tests/support/TableBytes.h"

namespace dojo_test {
using table_bytes::Bytes;
using table_bytes::PutF32;
using table_bytes::PutU16;
using table_bytes::PutU32;
using table_bytes::Table;
// A lesson record: name and description keys, kind, lesson number.
inline void Lesson(Bytes* b, const char* name, int kind, int number) {
    // A record comes to 32 bytes: these 16 zeros, three 32-bit words and four single bytes. That
    // puts the kind at offset 28 and the number at offset 30, so adding or dropping a field moves
    // all that follow.
    b->insert(b->end(), 16, 0);
    PutU32(b, HashName(name));
    // The description's key is hashed from the name with a suffix: LESSON_A gives LESSON_A_INFO.
    PutU32(b, HashName((std::string(name) + "_INFO").c_str()));
    PutU32(b, 0);
    b->push_back(uint8_t(kind));
    b->push_back(0);
    b->push_back(uint8_t(number));
    b->push_back(0);
}
// A demonstration record.
inline void DemoRecord(Bytes* b, int duration, int motion, int eyeTime, float eyeX, int targetTime, float targetX) {
    // Ten 4-byte fields, 40 bytes in all. The duration counts thirtieths of a second, so 45 lasts
    // 1.5 s, and 0 waits for the motion's end. Of the eye and target points only x varies; y and z
    // are fixed.
    PutU32(b, uint32_t(duration));
    PutU32(b, uint32_t(motion));
    PutU32(b, uint32_t(eyeTime));
    PutF32(b, eyeX), PutF32(b, 10.0f), PutF32(b, 30.0f);
    PutU32(b, uint32_t(targetTime));
    PutF32(b, targetX), PutF32(b, 10.0f), PutF32(b, 0.0f);
}

// The dojo's files: the line-up of the skill, punch and kick shops, their prices,
// the lessons, the styles, the list frames and two demonstrations.
struct DojoFiles {
    std::vector<PackWriter::Entry> settings;
    // One text per line, its key first. Tests may append lines, but only before Open, which parses
    // the string.
    std::string messages =
        "DR2_30201 Not enough money\nDR2_30202 Learn %s for %s?\nDR2_30204 Learn %s for %s?\n"
        "DR2_30205 Lost: %s\nDR2_30210 Leave the dojo?\nDR2_30211 Free skills\nDR2_30212 Open\n"
        "DR2_30213 Style up\nDR2_30214 Open\nDT1_0050 Start the lesson?\nCMN_QUESTION ???\n";

    DojoFiles() {
        Bytes lineup;
        // Has to equal the number of pairs that follow: 2 of 101, 2 of 102, 5 of 100 and 1 of 103
        // make 10.
        PutU32(&lineup, 10);
        for (int id : {1, 2}) PutU32(&lineup, 101), PutU32(&lineup, uint32_t(id));
        for (int id : {7, 8}) PutU32(&lineup, 102), PutU32(&lineup, uint32_t(id));
        for (int id : {1004, 3, 1001, 1002, 5}) PutU32(&lineup, 100), PutU32(&lineup, uint32_t(id));
        PutU32(&lineup, 103), PutU32(&lineup, 2);  // the upgrade of style 2
        Set(DojoShop::kLineup, lineup);
        // Skills: free skill 1004 (the first of its chain) and 3 on tab 0, the
        // chained free skills 1001 and 1002 on tab 1, skill 5 on tab 3.
        Bytes skills;
        const int tabs[][2] = {{1004, 0}, {3, 0}, {1001, 1}, {1002, 1}, {5, 3}};
        for (const auto& t : tabs)
            PutU32(&skills, uint32_t(t[0])), PutU32(&skills, 800), PutU16(&skills, uint16_t(t[1])), PutU16(&skills, 0);
        // The 5 matches the rows in the tabs array, and the 12 is the size of one row: id and
        // price at 4 bytes each, then the tab and a zero at 2 bytes each.
        Set(DojoShop::PriceTable(DojoShop::kSkills), Table(5, 12, skills));
        Bytes punch, kick;
        for (int id : {1, 2}) PutU32(&punch, uint32_t(id)), PutU32(&punch, 1000), PutU16(&punch, 0), PutU16(&punch, 0);
        for (int id : {7, 8}) PutU32(&kick, uint32_t(id)), PutU32(&kick, 1000), PutU16(&kick, 0), PutU16(&kick, 0);
        Set(DojoShop::PriceTable(DojoShop::kPunch), Table(2, 12, punch));
        Set(DojoShop::PriceTable(DojoShop::kKick), Table(2, 12, kick));
        Bytes upgrades;
        PutU32(&upgrades, 2), PutU32(&upgrades, 800), PutU16(&upgrades, 0), PutU16(&upgrades, 0);
        Set(DojoShop::PriceTable(DojoShop::kStyleUp), Table(1, 12, upgrades));
        // These lists agree with the tab numbers in the price rows above. The empty list holds the
        // place of tab 2; without it skill 5 would move from tab 3 to tab 2.
        Groups(DojoShop::kSkills, {{1004, 3}, {1001, 1002}, {}, {5}});
        Groups(DojoShop::kPunch, {{1, 2}});
        Groups(DojoShop::kKick, {{7, 8}});
        Groups(DojoShop::kStyleUp, {{2}});
        Bytes lessons;
        Lesson(&lessons, "LESSON_A", 1, 1);
        // Number 0 keeps this lesson out of the list, so rows and records part from here on:
        // LESSON_B is record 2 but row 1.
        Lesson(&lessons, "LESSON_HIDDEN", 2, 0);
        Lesson(&lessons, "LESSON_B", 2, 2);
        Lesson(&lessons, "LESSON_C", 4, 3);
        Set(DojoLesson::kTable, Table(4, 0, lessons));
        Bytes styles;
        // A style takes 20 bytes: its id and 16 zero bytes.
        for (int s : {1, 2}) PutU32(&styles, uint32_t(s)), styles.insert(styles.end(), 16, 0);
        Set(DojoStyleTable::kTable, Table(2, 0, styles));
        Bytes frame;
        for (int16_t m : {40, 60, 400, 160}) PutU16(&frame, uint16_t(m));
        Set(DojoLesson::kFrame, Table(4, 2, frame));
        Set(DojoStyleTable::kFrame, Table(4, 2, frame));
        Bytes demo;
        DemoRecord(&demo, 45, 11, 0, 1.0f, 0, 1.0f);
        Set(HashName("punch_01.bin"), Table(1, 0, demo));
    }
    // A shop's group table: one group of the mode, one id list per tab.
    void Groups(int mode, const std::vector<std::vector<int>>& tabs) {
        Bytes b;
        // The header is the group count, the mode and the number of tabs. Each tab then adds a
        // zero, its id count and the ids, so {{1, 2}} gives 12 + 4 + 8 = 24 bytes.
        PutU32(&b, 1), PutU32(&b, uint32_t(mode)), PutU32(&b, uint32_t(tabs.size()));
        for (const auto& ids : tabs) {
            PutU16(&b, 0), PutU16(&b, uint16_t(ids.size()));
            for (int id : ids) PutU32(&b, uint32_t(id));
        }
        Set(DojoShop::GroupTableKey(mode), b);
    }
    void Set(uint32_t key, const Bytes& data) {
        // An entry with the same key is replaced, not doubled, so a test can swap one default
        // table for its own and keep the rest. This has to happen before Open.
        for (auto& e : settings)
            if (e.key == key) {
                e.data = data;
                return;
            }
        settings.push_back({key, data});
    }
    void Install() const {
        // Clears the packs of an earlier visit first, as a test may open the dojo more than once.
        ResourceControl::Clear();
        auto put = [](uint32_t key, const Bytes& data) { ResourceControl::Add(key, data.data(), uint32_t(data.size())); };
        put(DojoController::kTexturePack, PackWriter::Build({}));
        put(DojoController::kCsePack, PackWriter::Build({{DojoController::kLayoutKey, Bytes{'C', 'S', 'E', 0}}}));
        put(DojoController::kSettingPack, PackWriter::Build(settings));
        put(0xE4AAA44Du, PackWriter::Build({{0x48EE5828u, Bytes{0x31, 0x4D, 0x4F, 0x54, 60, 0, 0, 0}}}));
        // The text is parsed and written in file form on each install, so lines appended since the
        // last visit are included.
        std::vector<MessageFile::Text> texts;
        std::vector<std::string> errors;
        MessageFile::Parse(messages, &texts, &errors);
        put(0x218F9CA6u, MessageFile::Write(texts));
    }
};

class DojoTest : public ::testing::Test, public FrameSteps<DojoTest, 300> {
    // FrameSteps is given this class as its parameter and needs friendship to reach protected
    // members such as Frame.
    friend class FrameSteps<DojoTest, 300>;

protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        // The scene plays its music and ambience from the sample disc.
        ASSERT_EQ(test_files::MapSampleBanks(), "");
        // Seen before: no first-visit explanations unless a test clears them.
        SetDojoExplained(PlayerDataPtr, 0x1E);
        // Covers each price in the default tables, the highest being 1000. A test that needs
        // another amount sets it after SetUp, which would overwrite it.
        SetMoney(PlayerDataPtr, 5000);
    }
    void TearDown() override {
        // Tests also call TearDown themselves between visits, and some delete the scene on their
        // own. The null check and the reset to null keep it from being finalized or deleted twice.
        if (scene) {
            scene->Finalize();
            delete scene;
            scene = nullptr;
        }
        // Comes last, so the scene's Finalize still runs against the host state it was used with.
        StandIn::Reset();
    }
    void Open(int menu, int a, int b) {
        files.Install();
        // The arguments are the menu, the entry or row to return to, and the list's top row:
        // Open(kKick, 9, 2) comes back to technique 9 with row 2 at the top. In the shops, -1
        // means a visit with nothing to return to.
        const SceneRequest request = {8, {menu, a, b}};
        SceneManagerControl::OpenScene(&request);
        scene = new SceneDojo;
        // Needs the packs and the request in place, since the first menu is chosen from the
        // request.
        scene->Initialize();
    }
    void Frame(uint32_t held = 0) {
        // Buttons and clock are set before the updates, so the scene works with this frame's input
        // and time. The default of 0 releases whatever the previous frame held.
        PadControl::SetHeld(held, 0, 0);
        FrameClockControl::Advance();
        MessageWindowControl::FrameUpdate();
        scene->Update();
    }
    DojoController* Controller() { return scene->Controller(); }
    template <class M>
    M* Current() {
        // Gives null when the current menu is of another type, which is why tests assert on it
        // before use. M may also be a shared base such as DojoMenuShop.
        return dynamic_cast<M*>(Controller()->currentMenu);
    }
    // Frames until menu `id` takes input (no hand-over running).
    bool WaitForMenu(int id) {
        // The id alone is not enough: while leavingMenu is set the old menu is still being handed
        // over. The result is false if the wait runs out.
        return RunUntil([&] { return Controller()->currentMenuId == id && !Controller()->leavingMenu; });
    }

    // Not restored by TearDown or SetUp, so changes made in one round of a loop are still there in
    // the next.
    DojoFiles files;
    // Owned by the fixture: made in Open, deleted in TearDown. Open overwrites the pointer, so
    // TearDown has to come between two visits.
    SceneDojo* scene = nullptr;
};
}  // namespace dojo_test
