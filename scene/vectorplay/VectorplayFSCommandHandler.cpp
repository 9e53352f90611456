/*
 * Turns the text commands a movie sends into sound calls and into writes through pointers stored
 * by the setters. Callback picks the branch by exact command name and passes cue names to PlayCue
 * and volume text to SetVolume; other commands fill a buffer or set a flag. A target that was not
 * set is skipped. The handler does not own its targets, so their memory must stay valid for as
 * long as commands can arrive.
 */
#include "scene/vectorplay/VectorplayFSCommandHandler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/Memory.h"
#include "host/Sound.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Copies at most size - 1 characters and terminates (nothing for no room).
void CopyCut(char* out, int size, const char* text) {
    if (!out || size <= 0 || !text) return;
    const size_t n = std::min(std::strlen(text), size_t(size - 1));
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// The marks match anywhere in the name, so "x_bgm_01" counts as looping just as "bgm_01" does.
bool IsLoopingCue(const char* name) {
    static const char* const kLoopMarks[] = {"amb_", "bgm_", "_gaya", "mg_tako_base", "mg_kushi_abura_base"};
    for (const char* mark : kLoopMarks)
        if (std::strstr(name, mark)) return true;
    return false;
}
}  // namespace

VectorplayFSCommandHandler::VectorplayFSCommandHandler() {}
VectorplayFSCommandHandler::~VectorplayFSCommandHandler() {}

void VectorplayFSCommandHandler::SetResultBuffer(char* buffer, int size) {
    resultBuffer = buffer;
    resultSize = size;
}
void VectorplayFSCommandHandler::SetReceivedFlag(bool* flag) { receivedFlag = flag; }
void VectorplayFSCommandHandler::SetRetryBuffer(char* buffer, int size) {
    retryBuffer = buffer;
    retrySize = size;
}
void VectorplayFSCommandHandler::SetLoopRecord(char* name, int size, int32_t* handle, float* fade) {
    loopName = name;
    loopNameSize = size;
    loopHandle = handle;
    loopFade = fade;
}
void VectorplayFSCommandHandler::SetBackgroundFlag(bool* flag) { backgroundFlag = flag; }
void VectorplayFSCommandHandler::SetQuitFlag(bool* flag) { quitFlag = flag; }
void VectorplayFSCommandHandler::SetGuideFlag(bool* flag) { guideFlag = flag; }

void VectorplayFSCommandHandler::Callback(void*, const char* command, const char* argument) {
    if (!command) return;
    SePlayer* player = GetSePlayer();
    if (std::strcmp(command, "SE") == 0) {
        if (argument) PlayCue(argument, 0.0f);
    } else if (std::strcmp(command, "SESTOP") == 0) {
        if (argument) player->StopByName(argument, 0.0f);
    } else if (std::strcmp(command, "FADEIN") == 0) {
        if (argument) PlayCue(argument, 2.0f);
    } else if (std::strcmp(command, "FADEOUT") == 0) {
        if (argument) player->StopByName(argument, 2.0f);
    } else if (std::strcmp(command, "SEVOLUME") == 0) {
        if (argument) SetVolume(argument);
    } else if (std::strcmp(command, "RECIEVED") == 0) {  // the movies' spelling
        if (receivedFlag) *receivedFlag = true;
    } else if (std::strcmp(command, "RESULT") == 0) {
        CopyCut(resultBuffer, resultSize, argument);
    } else if (std::strcmp(command, "RETRY") == 0) {
        CopyCut(retryBuffer, retrySize, argument);
    } else if (std::strcmp(command, "ENABLEBG") == 0 || std::strcmp(command, "enable_bg") == 0) {
        if (backgroundFlag) *backgroundFlag = true;
    } else if (std::strcmp(command, "ENABLEQUIT") == 0) {
        // Only the first character counts: "1" or "10" turns the flag on, while "0" or an empty
        // argument turns it off. A null argument leaves it unchanged.
        if (argument && quitFlag) *quitFlag = argument[0] == '1';
    } else if (std::strcmp(command, "ENABLEGUIDE") == 0) {
        if (argument && guideFlag) *guideFlag = argument[0] == '1';
    }
}

void VectorplayFSCommandHandler::PlayCue(const char* name, float fadeSeconds) {
    if (!name) return;
    SePlayer* player = GetSePlayer();
    const int handle = player->PlayNameInBank(kVectorplayBankKey, name);
    if (fadeSeconds != 0.0f) player->FadeHandle(handle, 128, fadeSeconds);
    if (!IsLoopingCue(name)) return;
    if (handle >= 0) GetVoiceManager()->SetVoiceLevels(handle, 0x30000, 128, 128);
    // Only looping cues reach the record, and a newer one replaces the older. It is written even
    // when the handle is negative, so a reader must check the handle before using it.
    CopyCut(loopName, loopNameSize, name);
    if (loopHandle) *loopHandle = handle;
    if (loopFade) *loopFade = fadeSeconds;
}

void VectorplayFSCommandHandler::SetVolume(const char* argument) {
    char name[64];
    CopyCut(name, int(sizeof name), argument);
    int volume = 128;
    // The last '@' separates the name from the level: "bgm_a@64" gives "bgm_a" and 64. Without an
    // '@' the whole text is the name and the level stays 128.
    if (char* at = std::strrchr(name, '@')) {
        *at = '\0';
        volume = std::atoi(at + 1);
    }
    GetSePlayer()->SetVolumeByName(name, volume, 0.5f);
    const int count = ListActiveVoices(nullptr);
    if (count < 1) return;
    int* handles = static_cast<int*>(OperatorNewArray(sizeof(int) * size_t(count)));
    if (!handles) return;
    // The list may have changed size since it was counted.
    const int filled = std::min(ListActiveVoices(nullptr), count);
    if (filled == count) ListActiveVoices(handles);
    VoiceManager* voices = GetVoiceManager();
    // A voice matches when its cue name contains the given name, so "bgm_a" also changes
    // "bgm_a_2". Handles are checked first because a voice may end after the list was taken.
    for (int i = 0; i < (filled == count ? count : 0); ++i)
        if (voices->IsVoiceValid(handles[i]) && std::strstr(GetVoiceCueName(handles[i]), name))
            voices->SetVoiceLevels(handles[i], 0x30000, volume, 128);
    OperatorDeleteArray(handles);
}
