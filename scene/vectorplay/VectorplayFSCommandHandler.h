// The mini-game movie's command handler: the movie reports sounds, loops,
// its acknowledgement, results and flags; the handler writes them into the
// scene's members through the targets the scene set.
#pragma once
#include <cstdint>

#include "host/SFScene.h"

// The key the scene registers the game's sound bank under.
constexpr uint32_t kVectorplayBankKey = 0x6E978E7Au;

class VectorplayFSCommandHandler : public GFxFSCommandHandler {
public:
    VectorplayFSCommandHandler();
    ~VectorplayFSCommandHandler() override;

    void SetResultBuffer(char* buffer, int size);
    void SetReceivedFlag(bool* flag);
    void SetRetryBuffer(char* buffer, int size);
    void SetLoopRecord(char* name, int size, int32_t* handle, float* fade);
    void SetBackgroundFlag(bool* flag);
    void SetQuitFlag(bool* flag);
    void SetGuideFlag(bool* flag);

    void Callback(void* view, const char* command, const char* argument) override;
    void PlayCue(const char* name, float fadeSeconds);

private:
    void SetVolume(const char* argument);

    char* resultBuffer = nullptr;
    int32_t resultSize = 0;
    bool* receivedFlag = nullptr;
    char* retryBuffer = nullptr;
    int32_t retrySize = 0;
    char* loopName = nullptr;
    int32_t loopNameSize = 0;
    int32_t* loopHandle = nullptr;
    float* loopFade = nullptr;
    bool* backgroundFlag = nullptr;
    bool* quitFlag = nullptr;
    bool* guideFlag = nullptr;
};
