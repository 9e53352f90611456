// The prologue's plot player: full-screen pictures with lines of text that
// appear one after another, page by page, from the plot list of a pack.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "host/Draw2D.h"
#include "host/Layout.h"
#include "host/PackReader.h"
#include "host/ScreenFader.h"

class PlotPlayer {
public:
    enum State { kNone = 0, kIdle = 1, kFadeIn = 2, kText = 3, kNext = 4, kFadeOut = 5, kAdvance = 6, kFinished = 7 };
    static constexpr uint32_t kPageSize = 12;
    static constexpr int kMaxLineChars = 255;

    struct Line {
        std::string text;
        float length = 0.0f;    // seconds the reveal takes
        float revealed = 0.0f;  // seconds of it done
        bool Done() const { return revealed >= length; }
    };

    static PlotPlayer* Create();
    static void Destroy(PlotPlayer* player);
    // The plot list `listKey` of the pack of `packSize` bytes in memory and its
    // pictures.
    void Load(const void* pack, uint32_t packSize, uint32_t listKey);
    void Release();
    void Start();
    bool IsBusy() const;
    void Abort();
    void Update(float seconds);
    void Draw();

    int StateNow() const { return state_; }
    uint32_t Page() const { return page_; }
    uint32_t PageCount() const { return pageCount_; }
    const std::vector<Line>& Lines() const { return lines_; }
    int FadeCount() const { return fades_; }

private:
    PlotPlayer();
    ~PlotPlayer();
    void ShowPage(uint32_t n);
    uint32_t PictureKey(uint32_t n) const;
    void Enter(int state);

    int state_ = kIdle, pending_ = kNone, previous_ = kNone;
    int step_ = 0;
    float lineSpacing_ = 0.0f;
    std::vector<Line> lines_;
    LayoutTexturesPtr textures_;
    QwTextureRef picture_;
    ScreenFader* fader_ = nullptr;
    PackReader pack_;
    const uint8_t* list_ = nullptr;
    uint32_t pageCount_ = 0;
    uint32_t page_ = 0;
    float reveal_ = 0.0f, wait_ = 0.0f;
    int16_t textX_ = 0, textY_ = 0;
    bool samePicture_ = false, skipGuide_ = false, nextGuide_ = false;
    int fades_ = 0;
};
