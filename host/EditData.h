// hostcore's character edit record: the first-edit word, the editor's
// switches, one mark byte per part id, and the player's character record
// (the record the editor edits and the network link carries as the
// player's profile). The offsets are the stand-in's layout.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"

class StreamReader;
class StreamWriter;
// Declared in host/Draw2D.h.
struct HsvColor;

namespace EditData {
constexpr size_t kNeedsEdit = 0;  // word: the player has no edited character yet (the first-edit flag)
constexpr size_t kFlags = 4;      // word, the bits below
constexpr uint32_t kFlagColorTab = 0x1;
constexpr uint32_t kFlagDesignSets = 0x2;
constexpr uint32_t kFlagVariants = 0x4;
constexpr uint32_t kFlagDesignSetNew = 0x8;
// One byte per part id 0..kPartMarkCount-1: bit 7 the part is not yet
// obtained (its flag 0x80000000), bit 0 the part is new. Other ids carry no
// marks (obtained, not new).
constexpr size_t kPartMarks = 16;
constexpr int kPartMarkCount = 224;
constexpr uint8_t kMarkLocked = 0x80;
constexpr uint8_t kMarkNew = 0x01;
// The serialised edit data: the bytes before the character record.
constexpr uint32_t kSerialSize = uint32_t(kPartMarks) + kPartMarkCount;
constexpr size_t kCharacter = 256;
constexpr uint32_t kCharacterSize = 336;
// In the character record (the profile): the first-name text (7 16-bit
// units, 0-ended) and the 16-bit look word the network link announces.
constexpr size_t kProfileName = 0;
constexpr size_t kProfileLook = 28;

int NeedsEdit(GameRecord* edit);
int IsFirstEdit(GameRecord* edit);
void ClearFirstEdit(GameRecord* edit);
// The player's character record (kCharacterSize bytes).
uint8_t* GetCharacter(GameRecord* edit);
// The same record, as the network link carries it for the player.
const uint8_t* GetProfile(GameRecord* edit);
// The player's name: the record's first-name text (at most count - 1 units
// and a terminator).
void GetPlayerName(GameRecord* edit, char16_t* out, int count);
// The serialised form (kSerialSize bytes; the same state gives the same
// bytes). Read takes the form back, changing nothing unless it is whole.
bool Write(GameRecord* edit, StreamWriter* writer);
bool Read(GameRecord* edit, StreamReader* reader);
int HasColorTab(GameRecord* edit);
int DesignSetsAvailable(GameRecord* edit, GameData* data);
int VariantsUnlocked(GameRecord* edit);
// The part's flag bits in `mask` that are set (bit 31: not yet obtained).
uint32_t TestPartFlag(GameRecord* edit, int partId, uint32_t mask);
int IsPartNew(GameRecord* edit, int partId);
void ClearPartNew(GameRecord* edit, int partId);
int IsDesignSetNew(GameRecord* edit);
void ClearDesignSetNew(GameRecord* edit);
}  // namespace EditData

// A whole appearance as hostcore builds and applies it: captured from a
// character record (its parts, colours, body values and voice, not its
// names) or built from a mask of catalogue outfits. Which outfit a mask bit
// names is hostcore's: the stand-in's outfit r dresses the five clothing
// types (2, 3, 5, 8, 9) each in design (r + 1 + k) modulo the type's
// catalogue count (k the type's place in that list), colour type 0.
class AppearanceSet {
public:
    void Init();
    void Capture(const uint8_t* character, const uint8_t* appearance);
    // The lowest set bit of `mask` picks the outfit; an empty mask builds nothing.
    void BuildFromMask(uint32_t mask, int flag);
    // Writes the outfit's clothing parts with default colours; the rest stays.
    void ApplyOutfit(uint8_t* character, uint8_t* appearance) const;
    // Writes everything the set holds (a captured set: the whole appearance).
    void Apply(uint8_t* character, uint8_t* appearance) const;
    // The model used for the kneeling bow; the stand-in changes nothing.
    void ConvertModel();
    int Outfit() const { return outfit_; }

private:
    uint8_t record_[EditData::kCharacterSize] = {};
    bool whole_ = false;
    int outfit_ = -1;
};

// hostcore's colour shifts of the editor's part colours (a PartColor record:
// mode per channel, int16 hue per channel from byte 4, int16 value per
// channel from byte 12; a colour entry: per channel int16 hue, int8 marker,
// -100 for a value-only channel, int8 value). A value-only channel's shift is
// grey (saturation -1) with its value as a hundredth; a hue channel's turns
// the hue by its hue and lightens by its value as a hundredth. Mode 0 takes
// the entry's defaults, 1 the record's hue, 2 the record's value, 3 (skin)
// the record's value.
namespace PartColor {
void ComputeChannels(HsvColor out[4], const uint8_t* entry, const uint8_t* color);
// The skin tone of channel 0: the tone's value as a hundredth of brightness.
void ComputeSkin(HsvColor* out, const uint8_t* entry, int mode, int hue, int value);
// The all-colour adjustment: mode 1 a hue turn, 2 a grey of the value, 0 none.
void ComputeAdjust(HsvColor* out, int mode, int hue, int value);
}  // namespace PartColor
