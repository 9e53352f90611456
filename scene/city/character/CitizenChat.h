// The citizens' speech balloons: a window balloon (a 200 x 60 window that
// fades in, drifts sideways and fades out once off the screen) and a layout
// balloon (a node of the chat layout with open, loop and close animations).
// The chat manager owns one of each per screen slot and reuses them.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Types.h"

class CSE;
class CSENode;
class ChatText;
class NullWindow;
class TexturePlane;

namespace city {

struct BalloonParams {
    uint32_t key = 0;
    const char* text = nullptr;
    uint32_t range = 0;
    float scale = 1.0f;
    int32_t mode = 0;
    Vector3 speaker{0, 0, 0};
    // Layout balloon.
    CSE* layout = nullptr;
    CSENode* balloonNode = nullptr;
    CSENode* textNode = nullptr;
    // Window balloon: the screen anchor.
    float anchor[3] = {0, 0, 1.0f};
};

class CitizenChatBase {
public:
    enum State { kIdle = 0, kStarted = 1, kOpening = 2, kShowing = 3, kClosing = 4, kFinished = 5 };
    static constexpr float kShowSeconds = 5.0f;

    virtual ~CitizenChatBase() = default;
    virtual void Create() = 0;
    virtual void Destroy() = 0;
    virtual void Update(const Vector3& player, int ticks, float dt) = 0;
    virtual void Draw() = 0;
    virtual void Reset() = 0;
    virtual void GetPosition(Vector3* out) const = 0;
    virtual uint32_t GetKey() const = 0;
    virtual float GetRange() const = 0;

    bool InRange(const Vector3& position) const;
    bool HasKey(uint32_t key) const { return key != 0 && key == GetKey(); }
    void TickDelay(float dt);

    int32_t state = kIdle;
    float timer = 0.0f;
    int32_t kind = 1;
    int32_t followKey = 0;
    float followDelay = 0.0f;
};

class CitizenChat : public CitizenChatBase {
public:
    static constexpr uint32_t kTexture = 0xDFC0D59Bu;
    static constexpr float kWidth = 200.0f, kHeight = 60.0f, kScreenWidth = 480.0f;

    CitizenChat();
    ~CitizenChat() override;
    void Create() override;
    void Destroy() override;
    bool Start(const BalloonParams& params);
    void Update(const Vector3& player, int ticks, float dt) override;
    void Draw() override;
    void Reset() override;
    void GetPosition(Vector3* out) const override { *out = params_.speaker; }
    uint32_t GetKey() const override { return params_.key; }
    float GetRange() const override { return float(params_.range); }

    float DriftX() const { return velocity_.x; }
    int Alpha() const { return alpha_; }
    const NullWindow* Window() const { return windowA_.get(); }
    const ChatText* Text() const { return text_; }

private:
    ChatText* text_;
    // Shared with the host layout manager, which draws the windows.
    boost::shared_ptr<NullWindow> windowA_;
    boost::shared_ptr<NullWindow> windowB_;
    boost::shared_ptr<TexturePlane> planeA_;
    boost::shared_ptr<TexturePlane> planeB_;
    BalloonParams params_;
    Vector3 velocity_{0, 0, 0};
    int alpha_ = 255;
};

class CitizenChatCse : public CitizenChatBase {
public:
    static constexpr uint32_t kOpen = 0xF4BCB5A3u, kLoop = 0xD5E8EE20u, kClose = 0x007A8562u;

    void Create() override {}
    void Destroy() override {}
    bool Start(const BalloonParams& params);
    void Update(const Vector3& player, int ticks, float dt) override;
    void Draw() override;
    void Reset() override;
    void GetPosition(Vector3* out) const override { *out = params_.speaker; }
    uint32_t GetKey() const override { return params_.key; }
    float GetRange() const override { return float(params_.range); }
    CSENode* Node() const { return params_.balloonNode; }

private:
    BalloonParams params_;
};
}  // namespace city
