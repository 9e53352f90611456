// The machine's presentation: the cabinet as sprites of the 2D layer, the
// reels as a 3D model, both decided each frame by SpriteRule and the
// machine's reel positions and light values.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "common/bytes/Bytes.h"
#include "console/Graphics.h"
#include "mdlslot/src/Application.h"
#include "mdlslot/src/CabinetFiles.h"
#include "zekos/src/gimpicture.h"
#include "zekos/src/gmomodel.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osfile.h"
#include "zekos/src/osmem.h"
#include "zekos/src/pspsswplayer.h"
#include "zekutl/src/utlpac.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSymbols = 21;
constexpr int kDots = 512;
constexpr int kDotVertices = 6;             // a quad as a strip, and two to join the next
constexpr uint32_t kSpriteVertexSize = 10;  // u, v, x, y, z (16 bits each)
constexpr uint32_t kDotVertexSize = 14;     // u, v, colour, x, y, z

// Where each row sits on the cabinet (560 x 560 units), and its flags (bit 0
// hidden, bit 1 lamp). Our own cabinet: case, reel window in the middle,
// buttons and lever below it, LEDs at its left, digits under it, lamps round it.
struct SpriteDef {
    int16_t x, y, width, height;
    uint8_t flags;
};
const SpriteDef kSprites[SlotApp::kSpriteRows] = {
    {130, 150, 300, 130, 0}, {130, 150, 300, 130, 2}, {130, 150, 300, 130, 2}, {130, 150, 300, 130, 0},  // 0-3
    {0, 0, 560, 560, 0},     {0, 0, 560, 140, 0},     {0, 280, 560, 140, 0},   {0, 420, 560, 140, 0},    // 4-7
    {0, 0, 40, 280, 0},      {0, 280, 40, 280, 0},    {520, 0, 40, 280, 0},    {520, 280, 40, 280, 0},   // 8-11
    {100, 330, 40, 20, 0},   {150, 330, 40, 20, 0},   {200, 330, 40, 20, 0},   {90, 370, 40, 40, 0},     // 12-15
    {190, 380, 40, 30, 2},   {260, 380, 40, 30, 2},   {330, 380, 40, 30, 2},                             // 16-18
    {60, 160, 30, 16, 2},    {60, 180, 30, 16, 2},    {60, 200, 30, 16, 2},    {60, 220, 30, 16, 2},     // 19-22
    {60, 240, 30, 16, 2},    {60, 260, 30, 16, 2},                                                       // 23-24
    {150, 296, 20, 28, 2},   {172, 296, 20, 28, 2},   {230, 296, 20, 28, 2},   {252, 296, 20, 28, 2},    // 25-28
    {274, 296, 20, 28, 2},   {370, 296, 20, 28, 2},   {392, 296, 20, 28, 2},                             // 29-31
    {130, 100, 300, 40, 2},  {140, 60, 50, 30, 2},    {200, 60, 50, 30, 2},    {260, 60, 50, 30, 2},     // 32-35
    {320, 60, 50, 30, 2},    {380, 60, 50, 30, 2},    {440, 160, 40, 20, 2},   {440, 190, 40, 20, 2},    // 36-39
    {40, 10, 28, 20, 2},     {70, 10, 28, 20, 2},     {100, 10, 28, 20, 2},    {130, 10, 28, 20, 2},     // 40-43
    {160, 10, 28, 20, 2},    {190, 10, 28, 20, 2},    {220, 10, 28, 20, 2},    {250, 10, 28, 20, 2},     // 44-47
    {280, 10, 28, 20, 2},    {310, 10, 28, 20, 2},    {340, 10, 28, 20, 2},    {370, 10, 28, 20, 2},     // 48-51
    {400, 10, 28, 20, 2},    {430, 10, 28, 20, 2},    {460, 10, 28, 20, 2},    {490, 10, 28, 20, 2},     // 52-55
    {10, 60, 20, 50, 2},     {10, 120, 20, 50, 2},    {10, 180, 20, 50, 2},    {10, 240, 20, 50, 2},     // 56-59
    {530, 60, 20, 50, 2},    {530, 120, 20, 50, 2},   {530, 180, 20, 50, 2},   {530, 240, 20, 50, 2},    // 60-63
    {184, 440, 5, 5, 1},     {184, 440, 192, 96, 2},  {0, 0, 480, 272, 1},                               // 64-66
};

// The reels' model nodes (left, centre, right), backlight values and the
// materials of their symbols.
const int kReelBones[3][2] = {{3, 4}, {2, 5}, {1, 6}};
const int kBacklight[3][3] = {{74, 73, 72}, {70, 69, 68}, {66, 65, 64}};
int SymbolMaterial(int reel, int symbol) { return 1 + kSymbols * reel + symbol; }

uint32_t Grey(float v) {
    const uint32_t g = uint32_t((v < 0 ? 0 : v > 1 ? 1 : v) * 255.0f);
    return 0xFF000000u | g << 16 | g << 8 | g;
}

// The cabinet point (x, y) on the screen in view v.
void ToScreen(int v, float x, float y, int16_t* sx, int16_t* sy) {
    if (v == 0) {
        *sx = int16_t(std::lround(x * 272.0f / 560.0f + 104));
        *sy = int16_t(std::lround(y * 272.0f / 560.0f));
    } else {
        *sx = int16_t(std::lround(x - 40));
        *sy = int16_t(std::lround(y - 206));
    }
}

}  // namespace

struct SlotApp::Presentation {
    Os2dTexture textures[kCabinetTextures];
    void* pixels[kCabinetTextures];
    bool inVram[kCabinetTextures];
    GmoModel* model;
    struct Set {
        Os2dStrips prims[kSpriteRows];
        uint8_t vertices[kSpriteRows][4 * kSpriteVertexSize];
        // The texture whose size each row's quad was given.
        int sizedAs[kSpriteRows];
        Os2dStrips dots;
        uint8_t dotVertices[kDots * kDotVertices * kDotVertexSize];
        uint8_t dotAlpha[kDots];
        // The brightnesses the dot alphas were taken from, per column.
        float dotLight[kDots / 16][16];
        uint32_t dotLightAt[kDots / 16];  // the history's change mark of each column when taken
        bool dotLightKnown;
        int builtView;
    } sets[2];
    Os2dStrips endPicture;
    uint8_t endVertices[4 * kSpriteVertexSize];
    int current;
    // What the reel model was last given: a reel's turn and symbol colours
    // are set again only when its step or backlight moved, a material only
    // when its grey changed.
    struct Reel {
        int step, steps;
        float lights[3];
    } reels[3];
    uint32_t greys[64];
    bool reelsKnown;
};

namespace {
void BuildSet(SlotApp::Presentation& p, SlotApp::Presentation::Set& set, int view, const SpriteState* rules);
void RefreshDots(SlotApp::Presentation::Set& set, const LampHistory& h);
}  // namespace

const uint8_t* SlotAppFindGimBlock(const void* data, uint32_t size, int kind) {
    const uint8_t* picture = gimFindPicture(data, size, 0);
    if (!picture || (kind != 4 && kind != 5)) return nullptr;
    const uint32_t limit = uint32_t(static_cast<const uint8_t*>(data) + size - picture);
    return gimFindBlockHeader(picture, limit, kind, nullptr);
}

bool SlotAppReadTexture(Os2dTexture* t, const void* data, uint32_t size) {
    if (!t) return false;
    std::memset(t, 0, sizeof *t);
    if (!sswTextureFromGim(t, data, size)) return false;
    os2dInitTexture(t);
    return true;
}

bool SlotApp::LoadPresentation() {
    FreePresentation();
    // The loader reports a file that is missing, empty, too large or cut short.
    const int64_t size = osFileGetSize(kCabinetArchive);
    if (size <= 0) return false;
    void* archive = osMemAllocTmp(0, uint32_t(size), "kyotai", __LINE__);
    if (!archive) return false;
    Presentation* p = new (std::nothrow) Presentation();
    bool ok = p && osFileLoad(kCabinetArchive, archive, int(size)) == int(size);
    const bool read = ok;
    std::string problem;
    PacRecord pac;
    pacRecordInit(&pac);
    if (ok) {
        const int entries = pacOpenNamed(&pac, archive, uint32_t(size), kCabinetNames, kCabinetEntries);
        if (entries < kCabinetEntries) {
            ok = false;
            problem = "a pac archive of " + std::to_string(entries) + " entries, not " + std::to_string(kCabinetEntries);
        }
    }
    presentation = p;
    for (int i = 0; ok && i < kCabinetTextures; ++i) {
        uint32_t n = 0;
        const uint8_t* entry = pacFindByName(&pac, kCabinetNames[i], &n);
        if (!entry) {
            ok = false;
            problem = std::string("entry ") + kCabinetNames[i] + " lies outside the archive";
            break;
        }
        // The reel lights and the case stay in video memory; the rest in the heap.
        const bool vram = i == 2 || (i >= 4 && i <= 6);
        void* copy = vram ? osVramAllocTexture(n) : nullptr;
        p->inVram[i] = copy != nullptr;
        if (!copy) copy = osMemAlloc(0, n, "kyotai tex", __LINE__);
        p->pixels[i] = copy;
        if (!copy) {
            ok = false;
            problem = std::string("no memory for ") + kCabinetNames[i];
            break;
        }
        std::memcpy(copy, entry, n);
        ok = SlotAppReadTexture(&p->textures[i], copy, n);
        if (!ok) problem = std::string("entry ") + kCabinetNames[i] + " is not a usable GIM picture";
    }
    if (ok) {
        uint32_t n = 0;
        const uint8_t* gmo = pacFindByName(&pac, kReelModelName, &n);
        p->model = gmo ? gmoModelCreate() : nullptr;
        ok = p->model && gmoModelLoad(p->model, gmo, n, 0);
        if (ok) {
            // The model matrix goes to the engine when drawing.
            gmoModelSetFlags(p->model, 1, 0);
            gmoModelSetStateBits(p->model, 0x12, 0);
        } else {
            problem = std::string("entry ") + kReelModelName + " is not a usable GMO model";
        }
    }
    osMemFree(0, archive);
    if (!ok) {
        // The machine plays on without its cabinet: nothing of it is drawn.
        if (read && !problem.empty()) osFileFault(kCabinetArchive, problem + "; the cabinet is not drawn");
        FreePresentation();
        return false;
    }
    for (Presentation::Set& set : p->sets) {
        for (int r = 0; r < kSpriteRows; ++r) {
            Os2dStrips& prim = set.prims[r];
            os2dInitPrim(&prim, 5);
            prim.flags |= kPrimOsTexture;
            prim.perStrip = 4;
            prim.strips = 1;
            prim.vertices = set.vertices[r];
        }
        os2dInitPrim(&set.dots, 6);
        set.dots.flags |= kPrimOsTexture;
        set.dots.perStrip = kDots * kDotVertices;
        set.dots.strips = 1;
        set.dots.vertices = set.dotVertices;
        set.dots.texture = &p->textures[71];
        std::memset(set.dotAlpha, 0xFF, sizeof set.dotAlpha);
        set.dotLightKnown = false;
    }
    PlacePresentation();
    os2dInitPrim(&p->endPicture, 5);
    p->endPicture.flags |= kPrimOsTexture;
    p->endPicture.perStrip = 4;
    p->endPicture.strips = 1;
    p->endPicture.vertices = p->endVertices;
    p->endPicture.texture = &p->textures[76];
    return true;
}

void SlotApp::PlacePresentation() {
    if (!presentation) return;
    Presentation* p = presentation;
    // Both sets placed now, not in the visit's first two frames.
    SpriteState rules[kSpriteRows];
    SpriteRules(rules);
    for (Presentation::Set& set : p->sets) {
        BuildSet(*p, set, view, rules);
        if (driver) RefreshDots(set, driver->Display()->History());
    }
    // The reels posed now as well (the first frame finds them unchanged).
    if (driver) PoseReels();
}

const Os2dTexture* SlotApp::CabinetTexture(int i) const {
    return presentation && i >= 0 && i < kCabinetTextures ? &presentation->textures[i] : nullptr;
}

const uint8_t* SlotApp::DrawnVertices(int row) const {
    if (!presentation || row < 0 || row >= kSpriteRows) return nullptr;
    const Presentation::Set& set = presentation->sets[presentation->current];
    return row == 65 ? set.dotVertices + 4 : set.vertices[row];
}

void SlotApp::FreePresentation() {
    Presentation* p = presentation;
    if (!p) return;
    presentation = nullptr;
    for (Presentation::Set& set : p->sets) {
        for (Os2dStrips& prim : set.prims) os2dRemovePrim(&prim);
        os2dRemovePrim(&set.dots);
    }
    os2dRemovePrim(&p->endPicture);
    for (int i = 0; i < kCabinetTextures; ++i) {
        if (!p->pixels[i]) continue;
        if (p->inVram[i])
            osVramFree(p->pixels[i]);
        else
            osMemFree(0, p->pixels[i]);
    }
    if (p->model) gmoModelRelease(p->model);
    delete p;
}

namespace {

// A textured rectangle as a four-vertex strip, in the prim's vertex format.
void PutQuad(uint8_t* o, int16_t x0, int16_t y0, int16_t x1, int16_t y1, const Os2dTexture& t) {
    const uint16_t u1 = uint16_t(t.bufferWidth), v1 = uint16_t(t.height);
    const int16_t xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    const uint16_t us[4] = {0, u1, 0, u1}, vs[4] = {0, 0, v1, v1};
    for (int i = 0; i < 4; ++i, o += kSpriteVertexSize) {
        WriteU16LE(o, us[i]), WriteU16LE(o + 2, vs[i]);
        WriteS16LE(o + 4, xs[i]), WriteS16LE(o + 6, ys[i]), WriteU16LE(o + 8, 0);
    }
}

// The dot matrix: 32 columns of 16 dots, quad q at column q / 16 from the
// left and row q % 16; each quad a strip of four with its first and last
// vertex repeated, so that one strip draws them all. A column shares its x
// and a row its y: each is placed once. The colours carry the alphas the
// dots last took (independent of the view).
void BuildDots(uint8_t* o, int view, const SpriteDef& d, const Os2dTexture& t, const uint8_t alpha[kDots]) {
    const float cell = float(d.width) / 32;
    int16_t colX[32][2], rowY[16][2], unused;
    for (int c = 0; c < 32; ++c) {
        const float x = d.x + cell * float(c);
        ToScreen(view, x, 0, &colX[c][0], &unused);
        ToScreen(view, x + cell * 0.8f, 0, &colX[c][1], &unused);
    }
    // The matrix's rows are scaled by 270/560 in the whole-cabinet view (the
    // sprites by 272/560).
    auto rowOnScreen = [view](float y) {
        return view == 0 ? int16_t(std::lround(y * 270.0f / 560.0f)) : int16_t(std::lround(y - 206));
    };
    for (int r = 0; r < 16; ++r) {
        const float y = d.y + cell * float(r);
        rowY[r][0] = rowOnScreen(y);
        rowY[r][1] = rowOnScreen(y + cell * 0.8f);
    }
    const uint16_t w = uint16_t(t.bufferWidth), h = uint16_t(t.height);
    const uint16_t us[6] = {0, 0, w, 0, w, w}, vs[6] = {0, 0, 0, h, h, h};
    for (int q = 0; q < kDots; ++q) {
        const int16_t x0 = colX[q / 16][0], x1 = colX[q / 16][1], y0 = rowY[q % 16][0], y1 = rowY[q % 16][1];
        const int16_t xs[6] = {x0, x0, x1, x0, x1, x1}, ys[6] = {y0, y0, y0, y1, y1, y1};
        const uint32_t colour = uint32_t(alpha[q]) << 24 | 0x0000FF;
        for (int i = 0; i < kDotVertices; ++i, o += kDotVertexSize) {
            WriteU16LE(o, us[i]), WriteU16LE(o + 2, vs[i]);
            WriteU32LE(o + 4, colour);
            WriteS16LE(o + 8, xs[i]), WriteS16LE(o + 10, ys[i]), WriteU16LE(o + 12, 0);
        }
    }
}

// The view and projection of the reels and the engine's viewport: 480 x 272
// around (2048, 2048), the camera on the z axis looking at the origin.
void Camera(int view, const float constants[4]) {
    using namespace console::ge;
    // The words of each view, made once.
    static uint32_t words[2][40];
    static uint32_t count[2];
    if (!count[view]) {
        uint32_t* w = words[view];
        const float eye = view == 0 ? 132.0f : 75.0f;
        // View: looking down -z from (0, 0, eye) with y up: a translation by -eye.
        const float viewM[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -eye};
        *w++ = Word(kViewSelect, 0);
        for (float v : viewM) *w++ = Word(kViewData, Float24Word(v));
        // Perspective: the presentation's field of view and depth range; the
        // aspect is the viewport's 480:272 (the second constant, 0, gives none).
        const float f = 1.0f / std::tan(constants[0] / 2), aspect = 480.0f / 272.0f, n = constants[2],
                    fa = constants[3];
        const float proj[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (fa + n) / (n - fa), -1, 0, 0, 2 * fa * n / (n - fa),
                                0};
        *w++ = Word(kProjectionSelect, 0);
        for (float v : proj) *w++ = Word(kProjectionData, Float24Word(v));
        const float port[6] = {240, -136, 32000, 2048, 2048, 32000};
        for (int i = 0; i < 6; ++i) *w++ = Word(kViewportScaleX + uint32_t(i), Float24Word(port[i]));
        *w++ = Word(kOffsetX, (2048 - 240) << 4);
        *w++ = Word(kOffsetY, (2048 - 136) << 4);
        *w++ = Word(kBlendEnable, 1);
        count[view] = uint32_t(w - words[view]);
    }
    uint32_t* w = console::GuListCursor();
    if (!w || console::GuListRoom() < 64 * 4) return;
    std::memcpy(w, words[view], count[view] * sizeof *w);
    console::GuListSetCursor(w + count[view]);
}

// Places every sprite row of `set` for view v, each sized to the texture it
// shows in `rules`, and the dot matrix with the alphas the dots last took.
void BuildSet(SlotApp::Presentation& p, SlotApp::Presentation::Set& set, int view, const SpriteState* rules) {
    for (int r = 0; r < SlotApp::kSpriteRows; ++r) {
        const SpriteDef& d = kSprites[r];
        int16_t x0, y0, x1, y1;
        ToScreen(view, d.x, d.y, &x0, &y0);
        ToScreen(view, d.x + d.width, d.y + d.height, &x1, &y1);
        PutQuad(set.vertices[r], x0, y0, x1, y1, p.textures[rules[r].texture]);
        set.sizedAs[r] = rules[r].texture;
    }
    BuildDots(set.dotVertices, view, kSprites[65], p.textures[71], set.dotAlpha);
    set.builtView = view;
}

// Column c of the matrix is channel 6 + c read from bit 15 down (light value
// 111 + 16 c - row); only dots whose brightness changed get new colours.
void RefreshDots(SlotApp::Presentation::Set& set, const LampHistory& h) {
    static const float kDark[16] = {};
    for (int q0 = 0; q0 < kDots; q0 += 16) {
        // Not changed since this set took it: nothing to look at.
        const uint32_t at = h.ChangedAt(6 + q0 / 16);
        if (set.dotLightKnown && set.dotLightAt[q0 / 16] == at) continue;
        set.dotLightAt[q0 / 16] = at;
        const float* b = h.Brightnesses(6 + q0 / 16);
        float* seen = set.dotLight[q0 / 16];
        // A column whose brightnesses did not change keeps its alphas.
        if (set.dotLightKnown && !std::memcmp(seen, b ? b : kDark, sizeof set.dotLight[0])) continue;
        std::memcpy(seen, b ? b : kDark, sizeof set.dotLight[0]);
        for (int k = 0; k < 16; ++k) {
            const uint8_t a = SlotApp::DotAlphaFor(b ? b[15 - k] : 0);
            if (a == set.dotAlpha[q0 + k]) continue;
            set.dotAlpha[q0 + k] = a;
            uint8_t* o = set.dotVertices + size_t(q0 + k) * kDotVertices * kDotVertexSize + 4;
            for (int i = 0; i < kDotVertices; ++i, o += kDotVertexSize) WriteU32LE(o, uint32_t(a) << 24 | 0x0000FF);
        }
    }
    set.dotLightKnown = true;
}

}  // namespace

void SlotApp::PoseReels() {
    Presentation& p = *presentation;
    GmoModel* model = p.model;
    auto setGrey = [&](uint32_t material, uint32_t grey) {
        if (p.reelsKnown && p.greys[material] == grey) return;
        p.greys[material] = grey;
        gmoMaterialSetDiffuse(gmoModelGetMaterial(model, material), grey);
    };
    for (int r = 0; r < 3; ++r) {
        const MachineReel& reel = driver->Reel(r);
        const int steps = reel.stepsPerTurn > 0 ? reel.stepsPerTurn : 1;
        Presentation::Reel& was = p.reels[r];
        const float lights[3] = {Light(kBacklight[r][0]), Light(kBacklight[r][1]), Light(kBacklight[r][2])};
        if (p.reelsKnown && was.step == reel.stepPosition && was.steps == steps &&
            !std::memcmp(was.lights, lights, sizeof lights))
            continue;
        float angle = 2 * kPi * float(reel.stepPosition % steps) / float(steps);
        if (angle > kPi) angle -= 2 * kPi;
        angle -= 48 * kPi / float(steps);
        for (int node : kReelBones[r]) {
            GmoBone* bone = gmoModelGetBone(model, uint32_t(node));
            if (!bone) continue;
            const float turn[3] = {angle, 0, 0}, at[3] = {bone->rest.translate[0], 0, -18};
            gmoBoneSetRotate(bone, turn);
            gmoBoneSetTranslate(bone, at);
        }
        const int t = int(float(reel.stepPosition) * kSymbols / float(steps) + 0.5f);
        float level[kSymbols];
        for (float& l : level) l = 0.5f;
        for (int k = 0; k < 3; ++k) level[(k + t + 20) % kSymbols] += 0.5f * lights[k];
        for (int s = 0; s < kSymbols; ++s) setGrey(uint32_t(SymbolMaterial(r, s)), Grey(level[s]));
        // What the reel shows: its strip bone's turn read back as the symbol
        // in the window's middle.
        if (const GmoBone* bone = gmoModelGetBone(model, uint32_t(kReelBones[r][0]))) {
            const float turn = 2 * std::atan2(bone->rotate[0], bone->rotate[3]) + 48 * kPi / float(steps);
            const int s = int(std::lround(turn * kSymbols / (2 * kPi)));
            drawnSymbols[r] = ((s % kSymbols) + kSymbols) % kSymbols;
        }
        was.step = reel.stepPosition;
        was.steps = steps;
        std::memcpy(was.lights, lights, sizeof lights);
    }
    setGrey(0, Grey(driver->GetInfo(171) ? 1.0f : 0.5f));
    p.reelsKnown = true;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, view == 0 ? -13.0f : -3.0f, 0, 0, 1, 0, 0, 0, 0, 1};
    gmoModelSetMatrix(model, matrix);
    // Every channel set here is at full weight and holds until set again:
    // the update rebuilds the bones that moved and leaves out the finishing
    // step, which would return the channels not set this frame to rest.
    gmoModelUpdateParts(model, 2);
}

void SlotApp::DrawReels() {
    PoseReels();
    Camera(view, presentationConstants);
    gmoModelDraw(presentation->model);
}

void SlotApp::Draw(int, int) {
    if (!driver) return;
    if (RuleKeyChanged()) SpriteRules(sprites);
    if (!presentation) return;
    Presentation& p = *presentation;
    p.current ^= 1;
    Presentation::Set& set = p.sets[p.current];
    // Both sets are built at load; a view switch places them again.
    // (Rows 0 and 4 are entered "together with their own primitives" and row
    // 18 "is followed by a further primitive", four of 12 vertices made at
    // load; nothing says what they show, so our cabinet's rows are single
    // quads and those primitives are not made.)
    if (set.builtView != view) BuildSet(p, set, view, sprites);
    for (int r = 0; r < kSpriteRows; ++r) {
        const SpriteState& st = sprites[r];
        drawnRows[r] = false;
        if (r == 1) DrawReels();
        if (!st.shown || (kSprites[r].flags & 1) || st.alpha == 0) continue;
        if (r == 65) {
            RefreshDots(set, driver->Display()->History());
            os2dEntryPrim(nullptr, &set.dots);
        } else {
            Os2dStrips& prim = set.prims[r];
            Os2dTexture& t = p.textures[st.texture];
            if (set.sizedAs[r] != st.texture) {
                // A texture of another size than the one the quad was given: its corners move.
                const Os2dTexture& was = p.textures[set.sizedAs[r]];
                if (was.bufferWidth != t.bufferWidth || was.height != t.height) {
                    const SpriteDef& d = kSprites[r];
                    int16_t x0, y0, x1, y1;
                    ToScreen(view, d.x, d.y, &x0, &y0);
                    ToScreen(view, d.x + d.width, d.y + d.height, &x1, &y1);
                    PutQuad(set.vertices[r], x0, y0, x1, y1, t);
                }
                set.sizedAs[r] = st.texture;
            }
            prim.colour.word = uint32_t(st.alpha) << 24 | 0xFFFFFF;
            prim.texture = &t;
            os2dEntryPrim(nullptr, &prim);
        }
        drawnRows[r] = true;
    }
    ++drawnFrames;
}

void SlotApp::DrawEndPicture() {
    if (!presentation) return;
    Presentation& p = *presentation;
    const Os2dTexture& t = p.textures[76];
    // Drawn at the texture's own size.
    PutQuad(p.endVertices, 0, 0, int16_t(t.bufferWidth), int16_t(t.height), t);
    p.endPicture.colour.word = 0xFFFFFFFF;
    os2dEntryPrim(nullptr, &p.endPicture);
}
