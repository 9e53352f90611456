// The cabinet archive of the sample disc and its reel model: three reels, each a strip of 21 symbol faces (one
// material each) on its own bone and a drum behind it on a second bone.
#pragma once
#include <string>

#include "GmoWriter.h"

namespace reeltools {

// Bones: 0 the root; 1, 2, 3 the symbol strips of the right, centre and left
// reel; 4, 5, 6 the drums of the left, centre and right reel. Material 0 is
// the drums'; symbol s of reel r (0 left) has material 1 + 21 r + s.
GmoBytes ReelModel();

// The cabinet archive ("app/kyotai.pac"): a plain picture for each manifest
// line ("name width height RRGGBBAA"), in the order of the program's list,
// then the reel model. False (with the reason) for a bad line or a name of
// the list the manifest lacks.
bool WriteCabinetArchive(const std::string& manifest, std::vector<uint8_t>* out, std::string* error);

}  // namespace reeltools
