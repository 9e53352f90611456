// A diary store with its default parlour on the record services, and a view
// on a chosen date.
#pragma once
#include "RecordFixture.h"
#include "mdlutl/src/mdlutlpd.h"
#include "mdlutl/src/utlpopup.h"

class DiaryTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        ASSERT_EQ(utlPdataInit(&store, osTag("PDBS"), 40), 1);
        ASSERT_NE(pdAddDefaultName(&store), nullptr);
        view = PdView{};
        view.selDate = view.today = {2008, 2, 10};
    }
    void TearDown() override {
        utlPdataTerm(&store);
        RecordTest::TearDown();
    }
    PdataEntry* Add(int y, int m, int d, uint32_t in, uint32_t out, const char* parlour = nullptr) {
        PdataRequest r{};
        std::u16string name = parlour ? W(parlour) : std::u16string();
        r.name = parlour ? P(name) : nullptr;
        r.record.date = utlPdataPackDate(y, m, d, 0);
        r.record.investment = in;
        r.record.collected = out;
        r.record.rate = 50;
        utlPdataPopAll(&store);
        return utlPdataAdd(&store, &r);
    }
    NameEntry* Name(const char* s) { return utlNameTblFind(&store.names, P(W(s))); }
    void Select(int y, int m, int d) { view.selDate = {uint16_t(y), uint8_t(m), uint8_t(d)}; }

    PdataStore store{};
    PdView view{};
};

// The same with the system font and the text cache up, for drawn names and memos.
class DiaryTextTest : public DiaryTest {
protected:
    void SetUp() override {
        DiaryTest::SetUp();
        StartSystemFont();
        ASSERT_EQ(utlStrInit(8, 12, 256, 32), 1);
    }
    void TearDown() override {
        utlStrTerm();
        StopSystemFont();
        DiaryTest::TearDown();
    }
};
