// Applies a place's set-up file: the player's start, two set-up vectors and
// a scene record for the citizens, the camera areas and the area triggers.
#pragma once
#include <cstdint>
#include <cstring>

#include "host/Types.h"

namespace city {
class CityState;

class CXmlCreateScene {
public:
    static constexpr int kSceneWords = 13;

    CXmlCreateScene();
    virtual ~CXmlCreateScene();

    // The five steps on one file of `size` bytes; a file that does not open
    // changes nothing.
    void Apply(const void* data, uint32_t size, CityState* city);

    int32_t SceneWord(int i) const { return i >= 0 && i < kSceneWords ? int32_t(sceneRecord[i]) : 0; }
    float SceneFloat(int i) const {
        float f = 0.0f;
        if (i >= 0 && i < kSceneWords) std::memcpy(&f, &sceneRecord[i], sizeof f);
        return f;
    }
    // The two bytes that follow word 11 (from record offsets 48 and 49).
    int8_t SceneByte(int k) const { return int8_t((sceneRecord[12] >> (8 * k)) & 0xFF); }

    uint32_t sceneRecord[kSceneWords];
    Vector3 setupA;
    Vector3 setupB;
};
}  // namespace city
