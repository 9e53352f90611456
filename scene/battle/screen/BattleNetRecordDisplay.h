// The ad hoc screens' result stamp (one of six animated parts of its own
// layout) and the formatters of their record texts: win/loss counts, win
// rates, play times, counts, ranks and names. Buffers belong to the caller
// (kTextSize characters); every formatter terminates and returns it.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class BattleResource2D;

class BattleNetRecordDisplay {
public:
    static constexpr uint32_t kLayoutKey = 0x1D498BE5;
    static constexpr uint32_t kStampAnimation = 0xFC9DCF06;
    static constexpr uint32_t kStampSound = 0x97338E1C;
    static constexpr uint32_t kRankTextKey = 0x6BD91AAC;
    static constexpr int kStampKinds = 6;
    static constexpr int kTextSize = 128;

    BattleNetRecordDisplay();
    ~BattleNetRecordDisplay();
    void Create(BattleResource2D& resources);
    void Reset();
    void Destroy();

    // A kind outside 0..5 shows no stamp.
    void Start(bool show, int kind);
    void Show(bool show, int kind) { Start(show, kind); }
    // True while hidden or the stamp still plays; false once it has ended.
    bool Update();
    void Draw();

    static char* FormatWinLoss(char* buf, unsigned wins, unsigned losses);
    static char* FormatWinLossWide(char* buf, unsigned wins, unsigned losses);
    static char* FormatWinRate(char* buf, unsigned wins, unsigned losses);
    static char* FormatPercent(char* buf, unsigned percent);
    // `time`: seconds, minutes, hours of the battle clock.
    static char* FormatPlayTime(char* buf, const int32_t time[3]);
    static char* FormatSeconds(char* buf, unsigned seconds);
    static char* FormatCount(char* buf, unsigned count);
    static const char* GetResultText(int index);
    static const char* GetCharacterName(int id);
    static const char* GetRankText(int rank);

    CSE* layout;
    bool shown;
    CSENode* currentStamp;
    CSENode* stamps[kStampKinds];
};
