// A disc of one sound file and a mounted vector-movie archive of another,
// for the tests of what the sound system takes from the disc by path.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/NameHash.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "hostcore_test_util.h"

namespace hostcore_test {

template <class Base>
class SoundDiscTest : public Base {
protected:
    // `onDisc` a file of the disc, `inArchive` an entry of its "scaleform.cpk".
    void MakeDisc(const std::string& onDisc, const std::string& inArchive) {
        StandIn::Reset();
        savedRoot_ = DiskControl::Root();
        DiskControl::SetRoot(disc_.Path());
        ASSERT_TRUE(WriteText(disc_ / onDisc, "SGD " + onDisc));
        const std::string text = "SGD " + inArchive;
        const std::vector<uint8_t> pack =
            PackWriter::Build({{HashName(inArchive.c_str()), std::vector<uint8_t>(text.begin(), text.end())}});
        ASSERT_TRUE(WriteBytes(disc_ / "scaleform.cpk", pack));
        Console::Clear();
    }
    void TearDown() override {
        DiskControl::SetRoot(savedRoot_);
        StandIn::Reset();
        Console::Clear();
    }
    TempDir disc_;
    std::string savedRoot_;
};

}  // namespace hostcore_test
