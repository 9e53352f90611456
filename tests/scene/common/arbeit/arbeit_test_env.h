// What the job framework's tests share: a clean stand-in at 60 frames a
// second, and a job archive made in code with the entries a job loads.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "host/FrameClock.h"
#include "host/Archive.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/SceneArbeit.h"

namespace arbeit_test {

// A pack whose entry n holds `size` bytes of n's low byte, for each n given.
inline std::vector<uint8_t> ArchivePack(const std::vector<int>& entries, size_t size = 16) {
    std::vector<PackWriter::Entry> list;
    for (int n : entries) {
        PackWriter::Entry e;
        e.key = uint32_t(n);
        e.data.assign(size, uint8_t(n));
        list.push_back(e);
    }
    return PackWriter::Build(list);
}

// The entries a job loads: layouts and textures of every slot, figures,
// effects, banks and streams.
inline std::vector<int> AllJobEntries() {
    std::vector<int> n;
    for (int i = 1; i <= 255; ++i) n.push_back(i);
    return n;
}

// A job scene that is only its id.
class IdScene : public SceneArbeit {
public:
    explicit IdScene(int id) : id_(id) {}
    int GetSceneId() override { return id_; }

private:
    int id_;
};

// A job resource over an archive made in code; Load loads the job's sound.
class PackResource : public ArbeitResource {
public:
    explicit PackResource(const std::vector<uint8_t>& pack, SceneArbeit* scene = nullptr) : ArbeitResource(scene) {
        attached = archive.Attach(pack.data(), uint32_t(pack.size()));
    }
    void Load() override { LoadAudio(); }
    void Release() override {
        ReleaseAllCse();
        ReleaseAudio();
    }
    void Update() override { audio.Update(); }
    JobArchive* GetArchive() override { return &archive; }
    JobArchive archive;
    bool attached = false;
};

class ArbeitTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool initialised = (RunStaticInitialisers(), true);
        (void)initialised;
        StandIn::Reset();
        HostTrace::Reset();
        FrameClockControl::SetFrameTicks(1);
    }
    void TearDown() override { StandIn::Reset(); }
};

// The same with a resource over an archive of every job entry.
class ArbeitPackTest : public ArbeitTest {
protected:
    void SetUp() override {
        ArbeitTest::SetUp();
        pack = ArchivePack(AllJobEntries());
        res.reset(new PackResource(pack));
    }
    std::vector<uint8_t> pack;
    std::unique_ptr<PackResource> res;
};

}  // namespace arbeit_test
