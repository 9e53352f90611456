// What the job games' scene tests share: the job package made in code and
// mapped as the disc's, and the job's scene entered from hostcore's request,
// run frame by frame at 30 frames a second.
#pragma once
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/NameHash.h"
#include "host/SceneManager.h"
#include "host/Trace.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/JobWindowControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/common/arbeit/ArbeitAudio.h"
#include "tests/scene/common/arbeit/arbeit_test_env.h"

namespace arbeit_test {

// A job package: 16-byte placeholders for `entries`, the motions named as the
// disc has them ("MOT0" and a length of 6 frames) in entry `motionEntry`, and
// the tuning record as entry `paramEntry`.
inline std::vector<uint8_t> JobPack(const std::vector<int>& entries, int motionEntry,
                                    const std::vector<const char*>& motions, int paramEntry,
                                    const std::vector<uint8_t>& tuning) {
    std::vector<PackWriter::Entry> list;
    for (int n : entries) {
        PackWriter::Entry e;
        e.key = uint32_t(n);
        e.data.assign(16, uint8_t(n));
        list.push_back(e);
    }
    std::vector<PackWriter::Entry> motionList;
    for (const char* name : motions) {
        PackWriter::Entry m;
        m.key = HashName(name);
        m.data = {'M', 'O', 'T', '0', 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        motionList.push_back(m);
    }
    PackWriter::Entry motion;
    motion.key = uint32_t(motionEntry);
    motion.data = PackWriter::Build(motionList);
    list.push_back(motion);
    PackWriter::Entry param;
    param.key = uint32_t(paramEntry);
    param.data = tuning;
    list.push_back(param);
    return PackWriter::Build(list);
}

template <class SceneT>
class ArbeitJobTest : public ArbeitTest {
protected:
    void SetUp() override {
        ArbeitTest::SetUp();
        FrameClockControl::SetFrameTicks(2);
    }
    void TearDown() override {
        Leave();
        ArbeitTest::TearDown();
        if (!packPath.empty()) std::remove(packPath.c_str());
    }

    // The job package the scene opens from the disc.
    void MapJobPack(const std::vector<uint8_t>& pack) {
        // Test programs run side by side and their fixtures may sit at equal addresses.
        packPath = ::testing::TempDir() + "job_" + std::to_string(::getpid()) + "_" +
                   std::to_string(reinterpret_cast<uintptr_t>(this)) + ".pack";
        std::ofstream(packPath, std::ios::binary).write(reinterpret_cast<const char*>(pack.data()), pack.size());
        std::string error;
        ASSERT_TRUE(DiskControl::MapFile("res/arbeit.pack", packPath, &error)) << error;
    }

    // hostcore opens the job's scene with `arg0` and initialises it.
    void Enter(int arg0 = 0) {
        SceneRequest request = {SceneT::kSceneId, {arg0, 0, 0}};
        SceneManagerControl::OpenScene(&request);
        Leave();
        scene.reset(new SceneT());
        scene->Initialize();
    }
    // hostcore finalises a scene before it destroys it.
    void Leave() {
        if (scene) scene->Finalize();
        scene.reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            FrameClockControl::Advance();
            scene->Update();
        }
    }

    static size_t CuePlays(int cue) {
        const ArbeitCue* row = ArbeitAudio::GetCue(cue);
        size_t n = 0;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "SePlayer::PlayCueFade" && r.args[1].i == int64_t(row->cueKey)) ++n;
        return n;
    }

    // The frame time the last camera update was handed (-1: none).
    static double LastCameraDt() {
        const TraceRecord* r = HostTrace::Last("Camera::Update");
        return r && r->args.size() > 1 ? r->args[1].f : -1.0;
    }

    // Line `line` of the open result window, as 8-bit text.
    static std::string ResultLine(int line) {
        uint16_t text[64];
        if (!JobWindowControl::AskText(1, text, 64, line)) return "(no window)";
        std::string s;
        for (int i = 0; text[i]; ++i) s += char(text[i]);
        return s;
    }

    std::unique_ptr<SceneT> scene;
    std::string packPath;
};

}  // namespace arbeit_test
