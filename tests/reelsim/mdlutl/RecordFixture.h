// The record services on a fresh operating layer: the calendar, the day
// marks and the day memos are up, as the record applications set them up.
#pragma once
#include <string>
#include <vector>

#include "OsFixture.h"
#include "mdlutl/src/utldata.h"
#include "mdlutl/src/utldate.h"
#include "mdlutl/src/utljournal.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osfile.h"
#include "zekos/src/osfont.h"
#include "zekos/src/oswstr.h"

class RecordTest : public OsTest {
protected:
    void SetUp() override {
        OsTest::SetUp();
        ASSERT_EQ(utlDateInit(), 1);
        ASSERT_EQ(utlDayMarkInit(utlDateEnd()), 1);
        ASSERT_EQ(utlJournalInit(utlDateSpan()), 1);
    }
    void TearDown() override {
        utlJournalTerm();
        utlDayMarkTerm();
        utlDateTerm();
        OsTest::TearDown();
    }
    // UTF-16 of an ASCII or UTF-8 text.
    static std::u16string W(const std::string& s) {
        std::vector<uint16_t> out(s.size() + 1);
        int n = osUtf8ToWstr(out.data(), s.c_str(), int(s.size()));
        return std::u16string(out.begin(), out.begin() + n);
    }
    static const uint16_t* P(const std::u16string& s) { return reinterpret_cast<const uint16_t*>(s.c_str()); }
    // The system font up on the disc's font module (with files and 2D drawing).
    void StartSystemFont() {
        WriteFile(Slot() / "module" / "libfont.prx", {0});
        osFsInit(1);
        ASSERT_NE(osFileInit(nullptr), nullptr);
        ASSERT_EQ(os2dInit(0, nullptr), 1);
        ASSERT_EQ(osFontInit(), 1);
        ASSERT_EQ(osFontOpen(), 1);
    }
    void StopSystemFont() {
        osFontTerm();
        os2dTerm();
    }
};
