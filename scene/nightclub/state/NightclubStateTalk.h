// The run of talks between the order round and closing time.
#pragma once
#include <cstdint>

#include "scene/nightclub/state/NightclubState.h"

class NightclubState_TalkStart : public NightclubState {
public:
    using NightclubState::NightclubState;
    void Enter() override;
    void Update() override;
};

class NightclubState_TalkNormal : public NightclubState {
public:
    using NightclubState::NightclubState;
    void Update() override;
};

class NightclubState_TalkPlayer : public NightclubState {
public:
    using NightclubState::NightclubState;
    void Update() override;
};

class NightclubState_TalkEnd : public NightclubState {
public:
    using NightclubState::NightclubState;
    void Update() override;
};

// Player topics 0..26 and their bits; labels "talk_L%dP%d".
namespace NightclubTalk {
constexpr int kPlayerTopicCount = 27;
uint32_t PlayerTopicBit(int topic);
int PlayerTopicIndex(uint32_t bit);
int PlayerTopicLevel(int topic);
int PlayerTopicNumber(int topic);
const char* NormalTopicLabel(uint32_t bit);  // null for a bit of no topic
}  // namespace NightclubTalk
