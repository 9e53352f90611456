/*
 * Keeps a private copy of the edited character and shows it as a lit 3D figure, with a camera that
 * frames the part in hand. Each preview Update compares the working record with that copy and does
 * no more than the change needs: a changed part builds a new figure, while changed colours or body
 * values are applied to the existing one. The camera reads the height from the same copy and hands
 * its yaw back to the preview, which puts it on the figure at its next Update. Init has to run
 * first, and Draw shows nothing until the preview is made visible.
 */
#include "scene/edit/EditPreview.h"

#include <cmath>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/EditData.h"
#include "host/Graphics.h"
#include "host/Matrix.h"
#include "host/NameHash.h"
#include "host/ObjectManager.h"
#include "host/Pad.h"
#include "host/ResourceManager.h"
#include "scene/common/SceneMemory.h"
#include "scene/edit/EditContext.h"
#include "scene/edit/EditWorkData.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kPi = 3.1415927f;
// Choices compared for a rebuild: the type-4 choice and the appearance
// block's ten; colour records: the skin's and the block's ten.
constexpr size_t kChoices[11] = {36, 68 + 26, 68 + 30, 68 + 34, 68 + 38, 68 + 42,
                                 68 + 46, 68 + 50, 68 + 54, 68 + 58, 68 + 62};
constexpr size_t kColors[11] = {40, 68 + 66, 68 + 86, 68 + 106, 68 + 126, 68 + 146,
                                68 + 166, 68 + 186, 68 + 206, 68 + 226, 68 + 246};
}  // namespace

void EditPreview::Init() {
    library_ = SceneNew<MotionLibrary>();
    const ResourceManager* rm = GetResourceManager();
    const void* data = rm->GetDataByName("MOTION");
    const uint32_t size = rm->GetSizeByName("MOTION");
    if (library_ && data) {
        const uint32_t unpackedSize = ResourceUnpackedSize(data, size);
        if (const void* unpacked = ResourceUnpackTemp(data, size)) library_->LoadPack(unpacked, unpackedSize, 0, -1);
        ResourceFreeTemp();
    }
    std::memset(record_, 0, sizeof record_);
    // The zeroed copy equals a working record whose choices are all zero, so the first build is
    // forced instead of being left to CopyParts.
    rebuild_ = 1;
    visible_ = 0;
    highlight_ = nullptr;
    highlightTime_ = 0.0f;
    position_ = rotation_ = Vector3{0, 0, 0};
    const float n = 1.0f / std::sqrt(3.0f);
    const Vector3 direction{n, n, n};
    light_.SetDirection(&direction);
    light_.SetNumber(0, 6);
    light_.SetColours(ColorFromArgb(0xFFFFFFFFu), ColorFromArgb(0xFFB0B0B0u), ColorFromArgb(0xFFFFFFFFu));
    MotionRef motion;
    if (library_) MotionLibrary::Find(library_, &motion, HashName("MB_F0211"));
    SetMotion(motion);
}

// The motion is kept as well as applied, because Build has to give it to each figure it creates
// later.
void EditPreview::SetMotion(const MotionRef& motion) {
    motion_ = motion;
    if (figure_) figure_->SetMotion(motion_, 0);
}

// Goes from user to source: the figure that plays the motion, then the motion, then the library it
// was found in.
void EditPreview::Release() {
    if (figure_) GetObjectManager()->Release(figure_);
    figure_ = nullptr;
    motion_.reset();
    if (library_) library_->Clear();
    SceneDelete(library_);
}

// Only the pointer is kept, and Update writes through it every frame, so the record must stay
// alive until the highlight ends. The mask keeps the channel inside the four mode bytes at the
// start of a colour record.
void EditPreview::StartHighlight(uint8_t* record, int channel, int16_t lo, int16_t hi) {
    highlight_ = record;
    highlightChannel_ = channel & 3;
    highlightLo_ = lo, highlightHi_ = hi;
    highlightTime_ = 0.0f;
}

void EditPreview::StopHighlight() {
    highlight_ = nullptr;
    highlightTime_ = 0.0f;
}

// A raised cosine from 0 to 255: time 0 gives 0, 0.1 gives 255, 0.2 gives 0 again and 0.3 the
// second peak.
int EditPreview::HighlightAlpha(float time) {
    const float a = (1.0f - std::cos(2.0f * kPi * 5.0f * time)) * 0.5f * 255.0f;
    return int(a) & 0xFF;
}

// Compares just the design index of each choice. The colour type two bytes further on is left to
// CopyColors, so that a recolour does not cost a new figure.
bool EditPreview::CopyParts(const uint8_t* w) {
    bool differ = false;
    for (size_t at : kChoices) differ |= ReadS16LE(record_ + at) != ReadS16LE(w + at);
    if (differ)
        for (size_t at : kChoices) std::memcpy(record_ + at, w + at, 2);
    return differ;
}

bool EditPreview::CopyColors(const uint8_t* w) {
    bool differ = false;
    for (size_t at : kChoices) differ |= ReadS16LE(record_ + at + 2) != ReadS16LE(w + at + 2);
    for (size_t at : kColors) differ |= std::memcmp(record_ + at, w + at, PartColor::kSize) != 0;
    if (differ) {
        for (size_t at : kChoices) std::memcpy(record_ + at + 2, w + at + 2, 2);
        for (size_t at : kColors) std::memcpy(record_ + at, w + at, PartColor::kSize);
    }
    return differ;
}

// The four bytes cover body values 2 and 3, which lie next to each other at 60 and 62. The height
// at 64 has its own copy because it needs no call to ApplyBodyValues.
bool EditPreview::CopyBody(const uint8_t* w) {
    if (std::memcmp(record_ + EditCharacter::kBodyValue2, w + EditCharacter::kBodyValue2, 4) == 0) return false;
    std::memcpy(record_ + EditCharacter::kBodyValue2, w + EditCharacter::kBodyValue2, 4);
    return true;
}

bool EditPreview::CopyHeight(const uint8_t* w) {
    if (std::memcmp(record_ + EditCharacter::kBodyValue1, w + EditCharacter::kBodyValue1, 2) == 0) return false;
    std::memcpy(record_ + EditCharacter::kBodyValue1, w + EditCharacter::kBodyValue1, 2);
    return true;
}

void EditPreview::Build() {
    if (figure_) GetObjectManager()->Release(figure_);
    FigureDescription d;
    std::memset(&d, 0, sizeof d);
    EditFigure::InitParts(&d, -1);
    AppearanceSet set;
    set.Init();
    d.editKind = 2;
    set.Capture(record_, record_ + EditCharacter::kAppearance);
    // The whole record goes along: hostcore builds the figure from it.
    std::memcpy(d.editRecord, record_, sizeof d.editRecord);
    figure_ = GetObjectManager()->CreateFigure(&d);
    if (figure_) figure_->SetMotion(motion_, 0);
    rebuild_ = 0;
}

void EditPreview::Update(float dt) {
    uint8_t saved[PartColor::kSize];
    if (highlight_) {
        // Past 0.3 the clock runs at a quarter of its speed, so the fall from the second peak to
        // 0.4 takes about 0.4 s instead of 0.1 s.
        highlightTime_ += highlightTime_ < 0.3f ? dt : dt * 0.25f;
        if (highlightTime_ < 0.4f) {
            std::memcpy(saved, highlight_, sizeof saved);
            highlight_[highlightChannel_] |= 0x80;
            if (figure_) figure_->SetHighlight(ColorFromArgb(uint32_t(HighlightAlpha(highlightTime_)) << 24 | 0xFFFFFFu));
        } else {
            // The copy still carries the mark from the last frame while the working record does
            // not, so CopyColors reports a difference below and the plain colours are applied
            // again.
            StopHighlight();
        }
    }
    const uint8_t* w = context_ && context_->workData ? context_->workData->Record() : nullptr;
    if (w) {
        // All four copies are made before the choice below, since Build works from the copy and
        // must find every change of this frame in it.
        const bool parts = CopyParts(w);
        const bool colors = CopyColors(w);
        const bool body = CopyBody(w);
        CopyHeight(w);
        if (parts || rebuild_) {
            Build();
        } else if (figure_) {
            // During a highlight the mark is in both records and no difference shows, so the
            // colours are applied on each frame regardless.
            if (colors || highlight_) figure_->ApplyColors(record_, record_ + EditCharacter::kAppearance);
            if (body) figure_->ApplyBodyValues(record_);
        }
    }
    if (figure_) {
        const int height = ReadS16LE(record_ + EditCharacter::kBodyValue1);
        // Height 180 is scale 1. At 162 the body is scaled by 0.9 and the head by 1 / 0.9, which
        // cancel out; a height of 0 leaves the inverse at 1 to avoid the division.
        const float k = float(height) / 180.0f;
        // A short body keeps a full-size head, a tall one full-size hands.
        const float inv = k != 0.0f ? 1.0f / k : 1.0f;
        Matrix4 m;
        Matrix::SetIdentity(&m);
        m.m[0] = m.m[5] = m.m[10] = inv;
        if (k < 1.0f) {
            figure_->SetNodeMatrix(HashNameConst("head"), &m);
        } else {
            figure_->SetNodeMatrix(HashNameConst("R_hand"), &m);
            figure_->SetNodeMatrix(HashNameConst("L_hand"), &m);
        }
        const Vector3 scale{k, k, k};
        figure_->SetScale(&scale);
        figure_->SetPosition(&position_);
        figure_->SetRotation(&rotation_);
        // With a dt of 1/60 s the motion advances by 0.56 of a frame.
        figure_->SetFrame(1, figure_->GetFrame() + dt * 1000.0f / 30.0f);
        figure_->Update();
    }
    // The marked channel bit never stays in the working record.
    if (highlight_) std::memcpy(highlight_, saved, sizeof saved);
}

void EditPreview::Draw() {
    if (!visible_) return;
    light_.Apply();
    if (figure_ && figure_->IsDone()) {
        Graphics::EnableState(Graphics::kLighting);
        Graphics::EnableState(Graphics::kLight0);
        figure_->Draw();
    }
}

// Only the presets are set here; Update moves the visible camera. The eye height follows the body,
// so view 0 at height 162 looks from 16.5 * 0.9 = 14.85. The target shares the eye's x and y,
// which keeps the line of sight level. An unlisted view takes the far eye unscaled.
void EditCameraRig::SetView(int view, EditPreview* preview) {
    const float height = preview ? float(ReadS16LE(preview->Record() + EditCharacter::kBodyValue1)) : 180.0f;
    const float k = height / 180.0f;
    static const Vector3 kA{0, 16.5f, 8}, kB{0, 11.5f, 17.5f}, kC{0, 4.5f, 22.5f}, kD{0, 8.5f, 40};
    Vector3 eye = kD;
    float yaw = 0.0f;
    switch (view) {
        case 0: eye = kA, yaw = kPi; break;
        case 1: case 5: case 7: eye = kA, yaw = -0.43633232f; break;
        case 2: eye = kC; break;
        case 3: eye = kC, yaw = 2.7925267f; break;
        case 4: eye = kA; break;
        case 6: case 8: case 9: eye = kB; break;
        default: break;
    }
    if (view >= 0 && view <= 9) eye.y *= k;
    presetEye_ = eye;
    presetTarget_ = Vector3{eye.x, eye.y, 0};
    presetRotation_ = Vector3{0, yaw, 0};
}

namespace {
// Covers 4 * dt of the remaining gap, a fifteenth at 1/60 s, so it slows down as it nears. The
// snap within 0.01 ends an approach that would otherwise never quite arrive.
void Glide(Vector3* current, const Vector3& preset, float dt) {
    const Vector3 d{preset.x - current->x, preset.y - current->y, preset.z - current->z};
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= 0.01f) {
        *current = preset;
        return;
    }
    current->x += d.x * 4.0f * dt, current->y += d.y * 4.0f * dt, current->z += d.z * 4.0f * dt;
}
}  // namespace

// Without smooth, and on the first smooth call after that, the camera jumps to the preset. Once
// active, a new view turns the figure at once and the eye and target start gliding on the next
// call. The unset initial view makes the first call load a preset.
void EditCameraRig::Update(int view, bool smooth, EditPreview* preview, float dt) {
    bool changed = false;
    if (view != view_) {
        SetView(view, preview);
        view_ = view;
        changed = true;
    }
    if (!smooth) active_ = 0;
    if (!active_) {
        eye_ = presetEye_, target_ = presetTarget_, rotation_ = presetRotation_;
        if (smooth) active_ = 1;
        return;
    }
    if (changed) {
        rotation_ = presetRotation_;
        return;
    }
    Glide(&eye_, presetEye_, dt);
    Glide(&target_, presetTarget_, dt);
    // The stick turns the figure by this literal per 1/60 s, not exactly 2 degrees.
    rotation_.y += Pad::StickX() * 60.0f * dt * 0.0348888f;
    while (rotation_.y > kPi) rotation_.y -= 2.0f * kPi;
    while (rotation_.y <= -kPi) rotation_.y += 2.0f * kPi;
}

void EditCamera::Update(int view, bool smooth, float dt) {
    EditPreview* preview = context_ ? context_->preview : nullptr;
    rig_.Update(view, smooth, preview, dt);
    camera_.eye = rig_.Eye();
    camera_.target = rig_.Target();
    // 1.7647059 is 480 / 272, the width over height that Apply gives the viewport, so the figure
    // is not stretched.
    camera_.SetPerspective(0.6981317f, 1.7647059f, 1.0f, 10000.0f);
    if (preview) preview->SetRotation(&rig_.Rotation());
    camera_.roll = 0.0f;
    camera_.Update(0);
}

void EditCamera::Apply() {
    // The 3D view's centre sits 140 pixels right of the screen's.
    Graphics::SetViewport(2188, 2048, 480, 272);
    Graphics::SetProjectionMatrix(&camera_.projection);
    Graphics::SetViewMatrix(&camera_.view);
}
