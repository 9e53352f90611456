#include "host/EditData.h"

namespace EditData {
int NeedsEdit(GameRecord* edit) { return edit->S32(kNeedsEdit) != 0; }
}  // namespace EditData
