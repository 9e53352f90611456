/*
 * Holds where and how large a sprite is shown: the two-value setters leave z as it was, the
 * Vector3 ones replace all three components.
 */
#include "scene/casino/common/AbstractTrumpObj.h"

AbstractTrumpObj::AbstractTrumpObj() {}
AbstractTrumpObj::~AbstractTrumpObj() {}

void AbstractTrumpObj::SetPosition(float x, float y) {
    position.x = x;
    position.y = y;
}
// The qualified call skips any override of the two-float form.
void AbstractTrumpObj::SetPosition(const float pos[2]) { AbstractTrumpObj::SetPosition(pos[0], pos[1]); }
void AbstractTrumpObj::SetPosition(const Vector3& pos) { position = pos; }
void AbstractTrumpObj::SetScale(float sx, float sy) {
    scale.x = sx;
    scale.y = sy;
}
void AbstractTrumpObj::SetScale(const float s[2]) { AbstractTrumpObj::SetScale(s[0], s[1]); }
void AbstractTrumpObj::SetScale(const Vector3& s) { scale = s; }
