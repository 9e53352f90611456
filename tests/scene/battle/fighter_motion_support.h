// Attack records with windows, hit entries and timed events for the fighter
// motion tests, written field by field as the decoder reads them.
#pragma once
#include <cstdint>
#include <vector>

#include "tests/scene/battle/attack_table_builder.h"

namespace motion_record {

constexpr uint32_t kNone = 1021;  // a stored frame that is never reached

struct Event {
    uint32_t code;
    uint32_t frame;  // motion frames (two ticks each)
};

struct Hit {
    uint32_t start;  // motion frames
    uint32_t end;
    uint32_t part;
};

// A motion's record; frames in motion frames as stored.
struct Fields {
    uint32_t flags = 0;
    uint32_t rate = 100;
    uint32_t kind = 0;
    uint32_t windowA[2] = {kNone, kNone};
    uint32_t windowB[2] = {kNone, kNone};
    uint32_t recoverFrame = kNone;
    std::vector<Hit> hits;      // at most one
    std::vector<Event> sounds;  // events 0.. in order
    std::vector<Event> effects;
    std::vector<Event> signals;
};

inline attack_table::Bytes Build(const Fields& s) {
    uint32_t presence = 0;
    if (s.windowA[0] != kNone || s.windowA[1] != kNone) presence |= 0x1;
    if (s.windowB[0] != kNone || s.windowB[1] != kNone) presence |= 0x2;
    if (!s.hits.empty()) presence |= 0x8;
    uint32_t events = 0;
    for (size_t i = 0; i < s.sounds.size(); ++i) events |= 1u << i;
    for (size_t i = 0; i < s.effects.size(); ++i) events |= 1u << (16 + i);
    for (size_t i = 0; i < s.signals.size(); ++i) events |= 1u << (24 + i);

    attack_table::Record r(presence, events);
    r.Put(24, s.flags).Put(8, s.rate).Put(5, s.kind).Put(4, 0);
    if (presence & 0x1) r.Put(10, s.windowA[0]).Put(10, s.windowA[1]);
    if (presence & 0x2) r.Put(10, s.windowB[0]).Put(10, s.windowB[1]);
    r.Put(10, s.recoverFrame);
    r.Put(10, 0);  // frameF
    for (const Hit& h : s.hits) {
        r.Put(10, h.start).Put(10, h.end).Put(5, h.part);
        r.Put(2, 0).Put(2, 0).Put(3, 0).Put(7, 0).Put(8, 0).Put(3, 0).Put(3, 0).Put(6, 0);
    }
    for (const Event& e : s.sounds) r.Put(8, e.code).Put(10, e.frame);
    for (const Event& e : s.effects) r.Put(15, e.code).Put(10, e.frame);
    for (const Event& e : s.signals) r.Put(5, e.code).Put(10, e.frame);
    return r.Build();
}

}  // namespace motion_record
