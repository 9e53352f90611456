#include "scene/common/arbeit/ArbeitResource.h"

#include <boost/shared_ptr.hpp>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "host/Graphics.h"
#include "host/Memory.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/ObjectManager.h"
#include "host/ScreenEffect.h"
#include "host/SecondHeap.h"
#include "host/Archive.h"
#include "scene/common/arbeit/SceneArbeit.h"

namespace {
struct CsePair {
    int16_t layout;
    int16_t texture;
};
const CsePair kCsePairs[ArbeitResource::kCseSlotCount] = {
    {7, 8},     {9, 10},    {4, 3},     {6, 5},     {194, 195}, {60, 61},   {2, 1},     {219, 220},
    {218, 223}, {221, 222}, {32, 35},   {33, 34},   {51, 52},   {50, 55},   {53, 54},   {62, 63},
    {64, 65},   {66, 67},   {68, 69},   {70, 71},   {72, 73},   {198, 199}, {196, 197}, {200, 201},
    {202, 203}, {235, 236}, {237, 238}, {239, 240}, {249, 250},
};
}  // namespace

void* ArbeitResource::operator new(size_t bytes) noexcept { return OperatorNew(bytes); }
void ArbeitResource::operator delete(void* p) { OperatorDelete(p); }

ArbeitResource::ArbeitResource(SceneArbeit* owner) : scene(owner) {}

// Each slot drops its layout; kept layout data is freed only by ReleaseCse.
ArbeitResource::~ArbeitResource() {}

bool ArbeitResource::GetCsePair(int index, int* layoutEntry, int* textureEntry) {
    if (index < 0 || index >= kCseSlotCount) return false;
    if (layoutEntry) *layoutEntry = kCsePairs[index].layout;
    if (textureEntry) *textureEntry = kCsePairs[index].texture;
    return true;
}

void ArbeitResource::LoadCse(int index) {
    int layout = 0, texture = 0;
    if (!GetCsePair(index, &layout, &texture)) return;
    LoadCseEntries(&cse[index], layout, texture);
}

// The layout's textures go into hostcore's shared texture manager, readied
// for the scene's own textures; the layout load takes no flags word.
void ArbeitResource::LoadCseEntries(CseSlot* slot, int layoutEntry, int textureEntry) {
    if (!slot) return;
    TextureManagerRef textures = GetTextureManager();
    QwTextureManager::Prepare(textures, "");
    CSE* made = new (std::nothrow) CSE();
    slot->cse.reset(made);  // drops a layout already in the slot
    // The data that layout was built from would be lost for good (a second
    // heap block never freed) when a slot is loaded again without ReleaseCse:
    // it goes back here, once its layout is dropped.
    if (slot->data) {
        SecondHeap::Free(slot->data);
        slot->data = nullptr;
    }
    if (!made) return;
    JobArchive* archive = GetArchive();
    JobEntry layout = {nullptr, 0}, pack = {nullptr, 0};
    if (archive && archive->GetEntry(layoutEntry, &layout, 0)) {
        made->Load(layout.data, layout.size, &textures);
        slot->data = layout.data;
    }
    if (archive && archive->GetEntry(textureEntry, &pack, 1)) LoadCseTexturePack(pack.data, textures, 4);
    GetTempHeap()->Reset();
}

void ArbeitResource::ReleaseCse(CseSlot* slot) {
    if (!slot) return;
    slot->cse.reset();
    if (slot->data) {
        SecondHeap::Free(slot->data);
        slot->data = nullptr;
    }
}

void ArbeitResource::ReleaseAllCse() {
    for (int i = 0; i < kCseSlotCount; ++i) ReleaseCse(&cse[i]);
}

void ArbeitResource::TakeEntryPair(int first, int second, JobEntry* a, JobEntry* b) {
    *a = JobEntry{nullptr, 0};
    *b = JobEntry{nullptr, 0};
    JobArchive* archive = GetArchive();
    if (!archive) return;
    archive->GetEntry(first, a, 1);
    archive->GetEntry(second, b, 1);
}

// The object manager's background builder is the stage builder; the
// stage's screen-filter setting goes to the screen effect.
StageObject* ArbeitResource::LoadStage(int modelEntry, int textureEntry) {
    JobEntry model, textures;
    TakeEntryPair(modelEntry, textureEntry, &model, &textures);
    void* memory = Graphics::Allocate(0x40000, 64);
    StageObject* stage = nullptr;
    // A missing model entry would have the builder read from no data: the
    // stage is not built (null, as for a stage that cannot be created).
    if (model.data)
        stage = GetObjectManager()->CreateBackground(model.data, model.size, textures.data, memory, 0x40000);
    GetTempHeap()->Reset();
    if (stage && stage->GetScreenFilter()) GetScreenEffect()->SetStageFilter(stage->GetScreenFilter());
    return stage;
}

void ArbeitResource::ReleaseStage(StageObject* stage) {
    if (stage) GetObjectManager()->Release(stage);
}

void ArbeitResource::LoadAudio() { audio.Load(this); }
void ArbeitResource::ReleaseAudio() { audio.Unload(); }

namespace {
// Whether `format` holds only plain characters, "%%" and integer conversions
// "%d" or "%0Nd" (N one digit): the labels the jobs build, a screen's worth
// in one frame, which need no printf.
bool IsLabelFormat(const char* f) {
    for (; *f; ++f) {
        if (*f != '%') continue;
        ++f;
        if (*f == '%') continue;
        if (*f == '0' && f[1] >= '1' && f[1] <= '9') f += 2;
        if (*f != 'd') return false;
    }
    return true;
}

// What vsnprintf(out, size, f, args) writes for such a format.
void WriteLabel(char* out, size_t size, const char* f, va_list args) {
    size_t n = 0;
    const size_t room = size - 1;
    for (; *f; ++f) {
        if (*f != '%' || f[1] == '%') {
            if (*f == '%') ++f;
            if (n < room) out[n++] = *f;
            continue;
        }
        ++f;
        int width = 0;
        if (*f == '0') {
            width = f[1] - '0';
            f += 2;
        }
        const int v = va_arg(args, int);
        unsigned magnitude = v < 0 ? 0u - unsigned(v) : unsigned(v);
        char digits[10];
        int k = 0;
        do {
            digits[k++] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (v < 0 && n < room) out[n++] = '-';
        for (int pad = width - k - (v < 0 ? 1 : 0); pad > 0; --pad)
            if (n < room) out[n++] = '0';
        while (k)
            if (n < room) out[n++] = digits[--k];
            else --k;
    }
    out[n] = '\0';
}
}  // namespace

const char* ArbeitResource::GetMessage(const char* labelFormat, ...) {
    char label[64] = {0};
    if (labelFormat) {
        va_list args;
        va_start(args, labelFormat);
        if (IsLabelFormat(labelFormat))
            WriteLabel(label, 63, labelFormat, args);
        else
            std::vsnprintf(label, 63, labelFormat, args);
        va_end(args);
    }
    return MessageTable::GetText(HashName(label));
}

void ArbeitLoadParameters(ArbeitResource* res, int entry, uint8_t* block, uint32_t size) {
    JobEntry e = {nullptr, 0};
    JobArchive* archive = res ? res->GetArchive() : nullptr;
    if (archive) archive->GetEntry(entry, &e, 1);
    ArbeitAssignParameters(block, size, e.data, e.size);
    GetTempHeap()->Reset();
}

void ArbeitAssignParameters(uint8_t* block, uint32_t size, const void* data, uint32_t dataSize) {
    if (data && dataSize == size)
        std::memcpy(block, data, size);
    else
        std::memset(block, 0, size);
}
