/*
 * Turns the control program's command bytes into lamps, dots and sound. Bytes are paired into ring
 * entries; Execute takes out one entry at a time and Dispatch passes it to the board's handlers.
 * Scenes start programs on three lamp channels, two dot layers and four sound channels, and Update
 * steps these in 1 ms ticks, each program reading its stream until a word sets a timer or ends it.
 * Commands and ticks meet in the channel records and the board words, so a scene played between
 * ticks replaces what its channels were running.
 */
#include "MachineDisplay.h"

#include <cstring>

#include "MachineDriver.h"
#include "MachineMessage.h"
#include "MachinePresentation.h"
#include "common/bytes/Bytes.h"

using mpres::Animation;
using mpres::LampProgram;
using mpres::Scene;
using mpres::SceneAt;
using mpres::ScrollAt;
using mpres::ScrollEntry;
using mpres::SoundRow;
using mpres::SoundStream;
using mpres::Stream16;
using mpres::Stream32;
using mpres::kDigitGlyph;

static_assert((MachineDisplay::kRingSize & (MachineDisplay::kRingSize - 1)) == 0, "the ring wraps by a mask");

void MachineDisplay::Init() {
    MachineDisplayBase::Init();
    std::memset(ring_, 0, sizeof ring_);
    write_ = 0;
    // The ring is empty when the slot after read_ is write_, so read_ starts one slot behind
    // write_ = 0.
    read_ = kRingSize - 1;
    pendingFirst_ = 0;
    expectingData_ = false;
    for (Layer& l : layers_) l = Layer{};
    for (LampChannel& c : lampCh_) c = LampChannel{};
    for (SoundChannel& c : soundCh_) c = SoundChannel{};
    count_ = {};
    b_ = Board{};
    rowCounter_ = 0;
    phase8_ = 0;
    blinkPass_ = 0;
    soundParam_ = 0;
    levelSelector_ = 3;
    status_ = 0;
    lastScene_ = -1;
    lampRowStale_ = true;
}

int MachineDisplay::Random(int modulus) {
    // The draw comes from the control program's own generator, so each display draw also moves on
    // the sequence the game sees. Without a driver or core the result is 0.
    uint32_t r = driver_ && driver_->Core() ? driver_->Core()->Random().Next() : 0;
    return modulus > 0 ? int(r % uint32_t(modulus)) : 0;
}

int MachineDisplay::WeightedDraw(const uint16_t* weights, int n) {
    int r = Random(256);
    int sum = 0;
    for (int k = 0; k < n; ++k) {
        sum += weights[k];
        // Picks the first index whose running sum reaches r, which lies in 0 to 255. With weights
        // 100 and 156, r = 100 gives 0 and r = 101 gives 1. If the weights add up to less than r,
        // the last index is returned, so n must be at least 1.
        if (sum >= r) return k;
    }
    return n - 1;
}

// ---- command input ----

void MachineDisplay::ReceiveByte(uint8_t byte) {
    // Bit 7 tells a first byte from a data byte. A second first byte replaces the one still
    // waiting, and a data byte with none waiting is dropped, so the pairing recovers after a lost
    // byte.
    if (byte & 0x80) {
        pendingFirst_ = byte;
        expectingData_ = true;
        return;
    }
    if (!expectingData_) return;
    if (pendingFirst_ == 0x80) {
        if (byte != 7) {
            expectingData_ = false;
            pendingFirst_ = 0;
            return;
        }
        // The pair 0x80, 7 empties the ring and sets the level selector back. It is then stored
        // like other pairs, and Dispatch does nothing for its high part 0.
        std::memset(ring_, 0, sizeof ring_);
        write_ = 0;
        read_ = kRingSize - 1;
        levelSelector_ = 3;
    }
    // When write_ has caught up with read_ the ring is full and the pair is dropped. One slot thus
    // stays unused: from the reset state 127 pairs fit. A stored entry has bit 15 set from its
    // first byte, so it can't be mistaken for the 0 of a free slot.
    if (write_ != read_) {
        ring_[write_] = uint16_t(pendingFirst_ << 8 | (byte & 0x7F));
        write_ = (write_ + 1) & (kRingSize - 1);
    }
    pendingFirst_ = 0;
    expectingData_ = false;
}

int MachineDisplay::RingPending() const {
    int n = 0;
    for (uint16_t e : ring_) n += e != 0;
    return n;
}

void MachineDisplay::ReceivePair(uint8_t first, uint8_t second) {
    const int next = (read_ + 1) & (kRingSize - 1);
    if ((first & 0x80) && first != 0x80 && !(second & 0x80) && next == write_) {
        // An empty ring and a regular pair (a first byte, then a data byte):
        // ReceiveByte would store it and Execute take it straight back, so it
        // is carried out without passing through the ring, whose free slots
        // stay 0.
        ring_[write_] = 0;
        // Both indexes move on as if the pair had been stored and taken out, which leaves the ring
        // empty with write_ one slot ahead of read_.
        write_ = (write_ + 1) & (kRingSize - 1);
        read_ = next;
        pendingFirst_ = 0;
        expectingData_ = false;
        Dispatch(uint16_t(first << 8 | second));
        return;
    }
    ReceiveByte(first);
    ReceiveByte(second);
    // Takes out the oldest entry, which is an earlier pair if some were still waiting.
    Execute();
}

void MachineDisplay::Execute() {
    int next = (read_ + 1) & (kRingSize - 1);
    uint16_t entry = ring_[next];
    if (!entry) return;
    // The slot must go back to 0, since 0 is what marks it free to both Execute and RingPending.
    ring_[next] = 0;
    read_ = next;
    Dispatch(entry);
}

void MachineDisplay::Dispatch(uint16_t entry) {
    // Drops the marker bit of the first byte: 0x88 becomes 8, which is reel 1 in ReelAtRest.
    int high = (entry >> 8) & 0x7F;
    int data = entry & 0xFF;
    switch (high) {
        case 2:
            Command2(data);
            break;
        case 3:
            Command3(data);
            break;
        case 4:
            Command4(data);
            break;
        case 5:
            Command5(data);
            break;
        case 6:
            Command6(data);
            break;
        case 7:
        case 8:
        case 9:
            ReelAtRest(high - 7, data);
            break;
        case 10:
            Command10(data);
            break;
        case 11:
            Command11(data);
            break;
        case 12:
            Command12(data);
            break;
        case 13:
            // A game count arrives as two commands of seven bits each. Command 13 brings the upper
            // part and sets flag 0x10; command 14 completes it only if that flag is set. Data 2
            // and then 5 give 2 * 128 + 5 = 261. Between the two, gameCount holds just the upper
            // part.
            b_.gameCount = data & 0x7F;
            b_.assistFlags |= 0x10;
            break;
        case 14:
            if (b_.assistFlags & 0x10) {
                b_.gameCount = (b_.gameCount & 0x7F) * 128 + (data & 0x7F);
                b_.updateCount += 1;
                b_.assistFlags &= ~0x10u;
            }
            break;
        default:
            break;
    }
}

// ---- scenes and players ----

void MachineDisplay::PlayScene(int n) {
    const Scene* at = SceneAt(n);
    if (!at) {
        MachineMessage("scene %d out of range; nothing played", n);
        return;
    }
    // Recorded even when the scene turns out to start nothing.
    lastScene_ = n;
    // Most scenes a game plays start nothing: those cost a look at their six
    // bytes, not the set-up of the whole start.
    static_assert(sizeof(Scene) == 6, "a scene is six bytes");
    uint32_t head;
    uint16_t tail;
    // Copying the bytes lets the six be tested as two integers without depending on the alignment
    // or type of the scene record.
    std::memcpy(&head, at, 4);
    std::memcpy(&tail, reinterpret_cast<const uint8_t*>(at) + 4, 2);
    if (head | tail) StartScene(n);
}

// The scene is copied, so that the channel records written below do not make
// its bytes be read again.
__attribute__((noinline)) void MachineDisplay::StartScene(int n) {
    // SceneAt is not tested again here: PlayScene has already turned away numbers without a scene.
    const Scene scene = *SceneAt(n);
    const Scene* s = &scene;
    for (int ch = 0; ch < 3; ++ch) {
        // A zero leaves the channel with the program it is already running.
        if (!s->lamp[ch]) continue;
        LampChannel& c = lampCh_[ch];
        c.program = s->lamp[ch];
        // With timer 1 and position -1 the channel's next turn runs the program out of its timer
        // and moves on to word 0. The lamp word is kept, so the old lamps stay lit until then.
        c.timer = 1;
        c.pos = -1;
        c.loopCount = 0;
        // A jump to a mark that was never set goes to -1, which the next increment turns into the
        // start of the stream.
        c.mark = -1;
    }
    for (int i = 0; i < 2; ++i)
        if (s->layer[i]) StartLayer(i, s->layer[i]);
    if (s->sound) {
        const uint8_t* row = SoundRow(s->sound);
        if (!row) {
            MachineMessage("sound program %d unknown; no sound", s->sound);
            return;
        }
        for (int ch = 0; ch < 4; ++ch) {
            if (!row[ch]) continue;
            SoundChannel& c = soundCh_[ch];
            c = SoundChannel{};
            c.program = row[ch];
            c.pos = -1;
            c.timer = 1;
            // Runs the first words at once, as the timer of 1 drops to 0 here; otherwise the sound
            // would wait for its channel's turn in the 8 ms cycle.
            SoundStep(ch);
        }
    }
}

void MachineDisplay::StartLayer(int i, int anim) {
    Layer& l = layers_[i];
    l.anim = anim;
    l.timer = 1;
    l.pos = -1;
    l.loopCount = 0;
    l.mark = -1;
    l.scrolling = false;
    if (i == 0) {
        // Makes the next millisecond a row scan, so a new animation on layer 0 shows without
        // waiting out the 16 ms. Layer 1 is stepped by that same scan.
        rowCounter_ = 16;
        count_.shifting = false;
    }
}

void MachineDisplay::StackedPlay(int n) {
    b_.stacked1 = uint32_t(n);
    b_.stacked1State = 1;
    PlayScene(n);
}

void MachineDisplay::ReplayStackedScenes() {
    // The base scene stands in for the stacked scenes and the count display. Otherwise scene 2 is
    // played after scene 1 and so takes over the channels both of them use.
    if (b_.baseFlag) {
        PlayScene(int(b_.baseScene));
    } else {
        if (b_.stacked1State) PlayScene(int(b_.stacked1));
        if (b_.stacked2Flag) PlayScene(int(b_.stacked2));
        if (InBig()) StartCountDisplay();
    }
}

void MachineDisplay::ShowStackedScenesAgain() {
    ReplayStackedScenes();
    if (b_.stacked1State == 2) status_ &= ~0x10;
}

void MachineDisplay::ReelLightScene() {
    status_ |= 0x10;
    // StackedPlay puts the state to 1, so a later ShowStackedScenesAgain leaves the light bit set;
    // it clears it only in state 2.
    StackedPlay(int(b_.stacked1));
}

void MachineDisplay::StartCountDisplay() {
    // Counts up the last 20 medals to the counter (the length is ours).
    count_.target = 20;
    count_.current = 0;
    count_.base = b_.medalCounter;
    // CountDisplayStep waits for layer 0 to be idle, so the running animation is cut off here.
    layers_[0].anim = 0;
    count_.shift = 0;
    count_.shifting = false;
    count_.active = true;
}

void MachineDisplay::CountDisplayStep() {
    // Each value waits until the animation of the one before has ended. A scene on layer 0
    // therefore holds the count up, and it goes on afterwards.
    if (layers_[0].anim != 0 || !count_.active || count_.current > count_.target) return;
    lampRowStale_ = true;
    // With a counter of 50 and a target of 20, the steps show 30, 31 and so on up to 50, which
    // makes 21 values. The limits keep the value to three digits.
    int value = count_.base - (count_.target - count_.current);
    if (value < 0) value = 0;
    if (value > 999) value = 999;
    Layer& l = layers_[0];
    std::memset(l.cols, 0, sizeof l.cols);
    const int digits[3] = {value / 100, (value / 10) % 10, value % 10};
    // Each digit fills five columns of an eight-column cell, starting at columns 5, 13 and 21; the
    // shift moves the glyph five dots along the column.
    for (int d = 0; d < 3; ++d)
        for (int c = 0; c < 5; ++c) l.cols[5 + d * 8 + c] = uint16_t(kDigitGlyph[digits[d]][c] << 5);
    // The digits take layer 0 as an animation of their own; the row counter
    // runs on, so they step with layer 1 at the same 16 ms scan.
    l.anim = count_.current == count_.target ? 0x3B : 0x3A;
    // Four row scans of 16 ms pass before the animation's stream is first read.
    l.timer = 4;
    l.pos = -1;
    l.loopCount = 0;
    l.mark = -1;
    l.scrolling = false;
    count_.current += 1;
}

void MachineDisplay::LayerStep(int i) {
    Layer& l = layers_[i];
    lampRowStale_ = true;
    if (l.scrolling) {
        ScrollStep(i);
        return;
    }
    if (i == 0 && l.anim == 0x3B && count_.shifting) {
        // The two halves slide towards the middle by one column a scan and vanish there. Fifteen
        // calls move them and the sixteenth clears the layer and ends the count. Each loop starts
        // at the middle, or works towards the edge, so that a column is read before it is
        // overwritten.
        if (++count_.shift >= 16) {
            l.anim = 0;
            std::memset(l.cols, 0, sizeof l.cols);
            count_.shifting = false;
            count_.active = false;
            return;
        }
        for (int k = 15; k >= 1; --k) l.cols[k] = l.cols[k - 1];
        l.cols[0] = 0;
        for (int k = 16; k <= 30; ++k) l.cols[k] = l.cols[k + 1];
        l.cols[31] = 0;
        l.timer = 1;
        return;
    }
    Stream16 s = Animation(l.anim);
    // Limits the control words read in one step, so a stream that loops without a frame can't hang
    // the tick. The timer stays run out, and reading goes on at the next scan.
    for (int guard = 0; guard < 256; ++guard) {
        ++l.pos;
        if (l.pos < 0 || l.pos >= s.count) {
            l.anim = 0;
            std::memset(l.cols, 0, sizeof l.cols);
            return;
        }
        uint16_t w = s.words[l.pos];
        const uint16_t control = LayerWordControl(w);
        if (control == 0x2000) {
            // A scroll word names its entry in the low seven bits. The next stream word is the
            // strip length L, followed by L + 32 columns.
            const ScrollEntry* e = ScrollAt(w & 0x7F);
            if (!e || e->counts[i] == 0 || l.pos + 1 >= s.count) {
                MachineMessage("scroll entry %d unknown; animation %d ends", w & 0x7F, l.anim);
                l.anim = 0;
                return;
            }
            l.scrollEntry = w & 0x7F;
            l.pairIndex = 0;
            l.pairCount = e->pairs[i][0].count;
            // The step word packs time, columns and direction: 0x9003 means a move of one column
            // towards higher positions every 3 scans.
            uint16_t step = e->pairs[i][0].stepWord;
            l.stepTime = step & 0xFFF;
            l.stepColumns = (step >> 12) & 7;
            l.towardsHigher = step & 0x8000;
            l.stripLen = s.words[l.pos + 1];
            l.stripPos = l.pos + 2;
            // A window starts at L - 1 at most and shows 32 columns, so L + 32 columns must be
            // there. A length of 0 would also break the modulo in ScrollStep.
            if (l.stripLen <= 0 || l.stripPos + l.stripLen + 32 > s.count) {
                MachineMessage("scroll strip of animation %d overruns its stream; animation ends", l.anim);
                l.anim = 0;
                return;
            }
            l.window = 0;
            l.scrolling = true;
            l.timer = l.stepTime ? l.stepTime : 1;
            ShowScrollWindow(i);
            return;
        }
        if (control == 0x0080) {
            l.anim = 0;
            std::memset(l.cols, 0, sizeof l.cols);
            return;
        }
        if (control == 0x0100) {
            // Holds the picture: the position steps back, so the same word is read at each scan
            // until another animation is started.
            l.timer = 1;
            --l.pos;
            return;
        }
        if (control == 0x0200) {
            l.mark = l.pos;
            continue;
        }
        if (control == 0x0400) {
            // Reading goes on with the word after the mark, because the loop increments the
            // position first.
            l.pos = l.mark;
            continue;
        }
        if (control == 0x0800) {
            l.loopCount = w & 0x7F;
            l.loopPos = l.pos;
            continue;
        }
        if (control == 0x1000) {
            // A count of 3 plays the body three times: the counter goes to 2 and 1 with a jump
            // back each time, then to 0 and on. Counts 0 and 1 both play it once. There is one
            // counter per layer, so such loops can't be nested.
            if (--l.loopCount > 0) l.pos = l.loopPos;
            continue;
        }
        if (control == 0x4000) {
            // Ends the animation but leaves its dots lit, unlike 0x0080, which clears them.
            l.anim = 0;
            l.timer = 16;
            --l.pos;
            return;
        }
        // A plain word is the frame's time in row scans, so 10 lasts 160 ms; its 32 columns
        // follow. The position is left on the last column, ready for the increment.
        l.timer = w & 0x7F;
        if (l.pos + 32 >= s.count) {
            MachineMessage("frame of animation %d overruns its stream; animation ends", l.anim);
            l.anim = 0;
            return;
        }
        for (int k = 0; k < 32; ++k) l.cols[k] = s.words[l.pos + 1 + k];
        l.pos += 32;
        return;
    }
}

void MachineDisplay::ShowScrollWindow(int i) {
    Layer& l = layers_[i];
    Stream16 s = Animation(l.anim);
    // The 32 columns from the window start: the stream holds the strip's L
    // columns and 32 more after them, so a window near the strip's end shows
    // those (blank ones let a banner scroll out) and never reads past them.
    for (int k = 0; k < 32; ++k) l.cols[k] = s.words[l.stripPos + l.window + k];
}

void MachineDisplay::ScrollStep(int i) {
    Layer& l = layers_[i];
    const ScrollEntry* e = ScrollAt(l.scrollEntry);
    // The opening window counts as the first step of pair 0: a count of 3 there gives that window
    // and two moves. In later pairs the call that switches over moves too, so a count of 3 gives
    // three moves.
    if (--l.pairCount <= 0) {
        ++l.pairIndex;
        if (!e || l.pairIndex >= e->counts[i] || e->pairs[i][l.pairIndex].count == 0) {
            // Scrolling must be off before LayerStep is called, or it would come straight back
            // here. The position is set to the last of the L + 32 columns, so reading goes on just
            // after the strip.
            l.scrolling = false;
            l.pos = l.stripPos + l.stripLen + 32 - 1;
            LayerStep(i);
            return;
        }
        l.pairCount = e->pairs[i][l.pairIndex].count;
        uint16_t step = e->pairs[i][l.pairIndex].stepWord;
        l.stepTime = step & 0xFFF;
        l.stepColumns = (step >> 12) & 7;
        l.towardsHigher = step & 0x8000;
    }
    l.timer = l.stepTime ? l.stepTime : 1;
    int move = l.towardsHigher ? l.stepColumns : -l.stepColumns;
    // The second modulo brings negative positions back into 0 to L - 1: with L = 40, one column
    // back from 0 gives 39.
    l.window = ((l.window + move) % l.stripLen + l.stripLen) % l.stripLen;
    ShowScrollWindow(i);
}

void MachineDisplay::LampRun(int ch) {
    LampChannel& c = lampCh_[ch];
    lampRowStale_ = true;
    Stream32 s = LampProgram(ch, c.program);
    for (int guard = 0; guard < 256; ++guard) {
        ++c.pos;
        if (c.pos < 0 || c.pos >= s.count) {
            c.program = 0;
            return;
        }
        uint32_t w = s.words[c.pos];
        const uint32_t control = LampWordControl(w);
        if (control == 0x0400) {
            // This end word turns the lamps off, while 0x0800 ends the program and leaves them as
            // they are.
            c.program = 0;
            c.word = 0;
            return;
        } else if (control == 0x0800) {
            c.program = 0;
            return;
        } else if (control == 0x1000) {
            c.mark = c.pos;
        } else if (control == 0x2000) {
            c.pos = c.mark;
        } else if (control == 0x8000) {
            c.loopCount = int(w & 0x3FF);
            c.loopPos = c.pos;
        } else if (control == 0x4000) {
            if (--c.loopCount > 0) c.pos = c.loopPos;
        } else {
            // A lamp channel has its turn every 8 ms, so doubling makes the unit 16 ms: a time of
            // 5 gives 10 turns, or 80 ms. A time of 0 still takes one turn.
            c.timer = int(w & 0x3FF) * 2;
            if (c.timer <= 0) c.timer = 1;
            if (++c.pos >= s.count) {
                c.program = 0;
                return;
            }
            uint32_t lamp = s.words[c.pos];
            // The lamp word follows the timed word. With its top bit set it is a mask that can
            // only turn lamps off: 0x80000005 on lamps 0x7 leaves 0x5. Otherwise it replaces the
            // lamps.
            c.word = (lamp & 0x80000000u) ? (c.word & lamp & 0x7FFFFFFFu) : lamp;
            return;
        }
    }
}

bool MachineDisplay::Silent() const { return driver_ && driver_->Core() && driver_->Core()->Regs().playMode == 4; }

void MachineDisplay::SoundOp(int ch, uint32_t w) {
    if (Silent()) return;
    // The word's channel bits are combined with the running channel by OR, so a 1 there moves an
    // operation of channel 2 to channel 3.
    int channel = int((((w >> 8) & 0xFF) | uint32_t(ch)) & 3);
    int v = int(w & 0x7F);
    MachineSoundOp op{MachineSoundOp::kPlay, channel, v, false, 0};
    switch ((w >> 12) & 0xF) {
        case 0xF:
            op.looped = !(w & 0x400);
            break;
        case 0xE:
            op.kind = MachineSoundOp::kStop;
            break;
        case 0xD:
            // Only level words 0xD000 to 0xD07F follow the selector: a level of 100 becomes 75 for
            // selector 2 and 50 for selector 3, and stays 100 for the others.
            if ((w & 0xFFFF) <= 0xD07F) v = levelSelector_ == 2 ? v * 3 / 4 : levelSelector_ == 3 ? v / 2 : v;
            op.kind = MachineSoundOp::kSetLevel;
            op.value = v;
            // The parameter left by an earlier 0xC word sets the time: 127 gives 0, and 0 gives
            // -260096. It is used up here, and all four channels share it.
            op.time = soundParam_ * 2048 - 260096;
            soundParam_ = 0;
            break;
        case 0xC:
            soundParam_ = v;
            return;
        default:
            return;
    }
    if (soundSink_) soundSink_(soundUser_, op);
}

void MachineDisplay::SoundRun(int ch) {
    SoundChannel& c = soundCh_[ch];
    Stream32 s = SoundStream(c.program);
    for (int guard = 0; guard < 256; ++guard) {
        ++c.pos;
        if (c.pos < 0 || c.pos >= s.count) {
            c.program = 0;
            return;
        }
        uint32_t w = s.words[c.pos];
        if (w & 0x8000) {
            // Fast games make no sound: their operations are passed over
            // without a call.
            if (!Silent()) SoundOp(ch, w);
        } else if (w & 0x4000) {
            // The wait is counted in turns of 8 ms, so 125 lasts one second. A wait of 0 doesn't
            // stop the reading.
            c.timer = int(w & 0x3FFF);
            if (c.timer > 0) return;
        } else if (w & 0x2000) {
            // Bits 8 and 9 pick one of four loop counters, so loops with different numbers can be
            // nested.
            int k = (w >> 8) & 3;
            c.loopCount[k] = int(w & 0xFF);
            c.loopPos[k] = c.pos;
        } else if (w & 0x1000) {
            int k = (w >> 8) & 3;
            if (--c.loopCount[k] > 0) c.pos = c.loopPos[k];
        } else if (w & 0x0800) {
            c.mark = c.pos;
        } else if (w & 0x0400) {
            c.pos = c.mark;
        } else {
            c.program = 0;
            return;
        }
    }
    // After 256 words without a wait the program is ended, whereas layers and lamps would read on
    // at their next turn.
    c.program = 0;
}

// ---- timing ----

// The sample row is made again only after a lamp word or a dot column may
// have changed (most milliseconds change neither).
inline void MachineDisplay::SampleLamps() {
    // The copy below writes a full row of 38 values, so the history must be set up for that many
    // channels.
    if (history_.Channels() != kSampleChannels) return;
    if (lampRowStale_) {
        // Code that changes a lamp word or a dot column has to set this flag, or the history keeps
        // receiving the old row.
        lampRowStale_ = false;
        const uint32_t w0 = lampCh_[0].word, w1 = lampCh_[1].word, w2 = lampCh_[2].word;
        lampRow_[0] = uint16_t(w0), lampRow_[1] = uint16_t(w0 >> 16);
        lampRow_[2] = uint16_t(w1), lampRow_[3] = uint16_t(w1 >> 16);
        lampRow_[4] = uint16_t(w2), lampRow_[5] = uint16_t(w2 >> 16);
        for (int k = 0; k < 32; ++k) lampRow_[6 + k] = uint16_t(layers_[0].cols[k] | layers_[1].cols[k]);
    }
    std::memcpy(history_.PushRow(), lampRow_, sizeof lampRow_);
}

// Most milliseconds run no program and move no dots: the steps are entered
// only when their timers run out.
inline void MachineDisplay::Tick1ms() {
    // Comes before the row scan, so a new digit picture is in place when the layers are stepped.
    if (count_.active && layers_[0].anim == 0) CountDisplayStep();
    if (rowCounter_ >= 16) {
        for (int i = 0; i < 2; ++i) {
            Layer& l = layers_[i];
            if (l.anim == 0) continue;
            if (--l.timer <= 0) LayerStep(i);
        }
        rowCounter_ = 0;
    }
    ++rowCounter_;
    // Eight turns of 1 ms each: 0 to 2 step the lamp channels, 3 the blinking, 4 to 7 the sound
    // channels. Each channel is thus stepped every 8 ms.
    if (phase8_ <= 2) {
        LampChannel& c = lampCh_[phase8_];
        if (c.program && --c.timer <= 0) LampRun(phase8_);
    } else if (phase8_ == 3) {
        // Twelve passes of 8 ms make the line lamps change every 96 ms, and only while no program
        // holds lamp channel 2.
        if (++blinkPass_ >= 12) {
            blinkPass_ = 0;
            if (!lampCh_[2].program) {
                lampCh_[2].word ^= b_.lineLampMask;
                lampRowStale_ = true;
            }
        }
    } else {
        SoundStep(phase8_ - 4);
    }
    phase8_ = (phase8_ + 1) & 7;
    // Counts milliseconds and acts once, on reaching 0. Scene 0x26 then becomes the base scene,
    // which ReplayStackedScenes plays in place of the stacked ones.
    if (b_.timer200 > 0 && --b_.timer200 == 0) {
        b_.baseScene = 0x26;
        b_.baseFlag = 1;
        PlayScene(0x26);
    }
    ++b_.freeByte;
    SampleLamps();
}

void MachineDisplay::Update(float seconds) {
    if (seconds <= 0) return;
    msAccumulator_ += seconds;
    // Time left over is kept for the next call. All the 1 ms ticks of a call run before its 60 Hz
    // ticks, and the history is computed once after both.
    while (msAccumulator_ >= 0.001f) {
        msAccumulator_ -= 0.001f;
        Tick1ms();
    }
    tickAccumulator_ += seconds;
    while (tickAccumulator_ >= 1.0f / 60.0f) {
        tickAccumulator_ -= 1.0f / 60.0f;
        Tick60();
    }
    history_.Compute();
}

void MachineDisplay::Tick60() {
    AssistRotation();
    PostScenes();
}

int MachineDisplay::GetVar(int number) const {
    // Numbers 100 to 105 are the lamp words in halves, low half first: 103 is the upper half of
    // channel 1. The dot columns of the two layers are read separately, while the history row
    // joins them.
    if (number >= 100 && number <= 105) {
        uint32_t w = lampCh_[(number - 100) / 2].word;
        return int((number - 100) & 1 ? w >> 16 : w & 0xFFFF);
    }
    if (number >= 106 && number <= 137) return layers_[0].cols[number - 106];
    if (number >= 138 && number <= 169) return layers_[1].cols[number - 138];
    if (number == 170) return layers_[0].anim;
    if (number == 171) return (status_ >> 4) & 1;
    return 0;
}

// ---- saved state ----

void MachineDisplay::SaveState(uint8_t* p) const {
    p[0] = status_;
    // Word i is kept at byte 4 + 4 * i, and LoadState relies on the same order, so moving an entry
    // would make saved states load wrongly.
    const uint32_t words[19] = {b_.state,
                                b_.reach,
                                b_.spare[0],
                                uint32_t(b_.medalCounter),
                                b_.spare[1],
                                b_.variant,
                                b_.jacIns,
                                b_.assistFlags,
                                b_.gameCount,
                                b_.updateCount,
                                b_.setValues,
                                b_.spare[2],
                                b_.postFlags,
                                b_.subTimer,
                                b_.countdown,
                                uint32_t(b_.difference),
                                uint32_t(b_.nextMark),
                                b_.rotation,
                                b_.setsLeft};
    for (int i = 0; i < 19; ++i) WriteU32LE(p + 4 + 4 * i, words[i]);
    WriteU32LE(p + 80, b_.baseFlag);
    // Scene numbers take two bytes. The two bytes after each, and bytes 1 to 3, are not written
    // and keep what the caller's buffer held.
    WriteU16LE(p + 84, uint16_t(b_.baseScene));
    WriteU32LE(p + 88, b_.stacked1State);
    WriteU16LE(p + 92, uint16_t(b_.stacked1));
    WriteU32LE(p + 96, b_.stacked2Flag);
    WriteU16LE(p + 100, uint16_t(b_.stacked2));
}

void MachineDisplay::LoadState(const uint8_t* p) {
    status_ = p[0];
    // A null entry is a word that the loop skips: it is read with its own handling further down,
    // or left alone as the post flags are.
    uint32_t* words[19] = {&b_.state,     &b_.reach,    nullptr,         nullptr,       &b_.spare[1],
                           &b_.variant,   &b_.jacIns,   &b_.assistFlags, &b_.gameCount, &b_.updateCount,
                           &b_.setValues, &b_.spare[2], nullptr,         &b_.subTimer,  &b_.countdown,
                           nullptr,       nullptr,      &b_.rotation,    &b_.setsLeft};
    for (int i = 0; i < 19; ++i)
        if (words[i]) *words[i] = ReadU32LE(p + 4 + 4 * i);
    b_.spare[0] = ReadU32LE(p + 12);
    // Saved counters are outside input: kept inside the ranges the board counts in.
    int32_t counter = ReadS32LE(p + 16);
    // A counter out of range on either side becomes 999, while the difference is moved to the
    // nearer limit.
    b_.medalCounter = counter < -999 || counter > 999 ? 999 : counter;
    int32_t difference = ReadS32LE(p + 64);
    b_.difference = difference < -32768 ? -32768 : difference > 32767 ? 32767 : difference;
    b_.nextMark = ReadS32LE(p + 68);
    // The assist's rotation picks one of eight scenes: a step past them would
    // name a scene far out of range.
    b_.rotation %= 8;
    // The post-scene flags (byte 52) stay as they are.
    b_.baseFlag = ReadU32LE(p + 80);
    // Scene numbers are taken as they come, and PlayScene turns away those without a scene.
    // Loading itself plays nothing and leaves the running programs alone.
    b_.baseScene = ReadU16LE(p + 84);
    b_.stacked1State = ReadU32LE(p + 88);
    b_.stacked1 = ReadU16LE(p + 92);
    b_.stacked2Flag = ReadU32LE(p + 96);
    b_.stacked2 = ReadU16LE(p + 100);
}
