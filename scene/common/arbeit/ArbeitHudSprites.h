// The HUD widgets of the job games on the shared HUD layout (slot 0, rows
// 100..133 of the sprite table): combo counter, money counter, money-earned,
// amount and pay pop-ups, life-up effect and grade mark. Numbers show by
// hiding and showing one layout part per digit value and place; a leading
// zero shows no digit part, and only the money counter always shows its
// units. The owner calls Create after the resource is loaded and Destroy
// before it releases its layouts.
#pragma once
#include <cstdint>

#include "host/CountUp.h"
#include "host/Types.h"

class ArbeitResource;
class ArbeitSprite;

class ArbeitCountComboSprite {
public:
    ArbeitCountComboSprite();
    virtual ~ArbeitCountComboSprite();
    void Create(ArbeitResource* res);
    void Destroy();
    void Update(float dt);
    void Draw();
    void Show(unsigned combo);
    void Hide();
    // Kept for the next Show.
    void SetPosition(const Vector3* pos);

    ArbeitSprite* sprite;
    Vector3 basePosition;
};

class ArbeitCountMoneySprite {
public:
    static constexpr int kDigits = 7;

    ArbeitCountMoneySprite();
    virtual ~ArbeitCountMoneySprite();
    void Create(ArbeitResource* res);
    void Destroy();
    void Update(float dt);
    void Draw();
    void SetValue(int value);
    void SetTarget(int value);
    void StartCount(float delay);
    void SetPosition(const Vector3* pos);

    ArbeitResource* resource;
    CountUp counter;
    ArbeitSprite* digits[kDigits];  // 0 is the units place
    float startDelay;

private:
    static constexpr int8_t kPlaceUnknown = -2;
    void Refresh(int value);
    bool ShowMoneyPlace(int place, int digit, bool* seen, bool always);
    // The digit each place shows (-1 none; the separator's place: 1 shown,
    // 0 not), so that a refresh switches only what changed.
    int8_t placeShown[kDigits];
};

class ArbeitGetMoneySprite {
public:
    ArbeitGetMoneySprite();
    virtual ~ArbeitGetMoneySprite();
    void Create(ArbeitResource* res);
    void Destroy();
    void Update(float dt);
    void Draw();
    void Show(unsigned amount);
    bool IsPlaying();

    ArbeitResource* resource;
    ArbeitSprite* sprite;
};

class ArbeitAddMoneySprite {
public:
    ArbeitAddMoneySprite();
    virtual ~ArbeitAddMoneySprite();
    void Create(ArbeitResource* res, int style);
    void Destroy();
    void Update(float dt);
    void Draw();
    void Show(unsigned amount, const uint8_t rgba[4], bool enlarge);
    void GetPosition(Vector3* out);
    void SetPosition(const Vector3* pos);

    ArbeitSprite* sprite;
    int style;
};

class ArbeitPreupMoneySprite {
public:
    ArbeitPreupMoneySprite();
    virtual ~ArbeitPreupMoneySprite();
    void Create(ArbeitResource* res);
    void Destroy();
    void Update(float dt);
    void Draw();
    void Show(unsigned amount);

    ArbeitResource* resource;
    ArbeitSprite* sprite;
};

class ArbeitLifeUpSprite {
public:
    ArbeitLifeUpSprite();
    virtual ~ArbeitLifeUpSprite();
    void Create(ArbeitResource* res);
    void Destroy();
    void Update(float dt);
    void Draw();
    void Play();
    void SetPosition(const Vector3* pos);

    ArbeitResource* resource;
    ArbeitSprite* sprite;
};

class ArbeitMiniResultSprite {
public:
    ArbeitMiniResultSprite();
    virtual ~ArbeitMiniResultSprite();
    void Create(ArbeitResource* res);
    void Destroy();
    void Update(float dt);
    void Draw();
    void Show(int grade);
    void GetPosition(Vector3* out);
    void SetPosition(const Vector3* pos);

    ArbeitSprite* sprite;
};
