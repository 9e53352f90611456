// The base of the card and cursor sprites: shown flag, position and scale.
#pragma once
#include "host/Types.h"

class AbstractTrumpObj {
public:
    AbstractTrumpObj();
    virtual ~AbstractTrumpObj();
    virtual void SetPosition(float x, float y);
    virtual void SetPosition(const float pos[2]);
    virtual void SetPosition(const Vector3& pos);
    virtual void SetScale(float sx, float sy);
    virtual void SetScale(const float scale[2]);
    virtual void SetScale(const Vector3& scale);

    bool shown = true;
    Vector3 position = {0.0f, 0.0f, 0.0f};
    Vector3 scale = {1.0f, 1.0f, 1.0f};
};
