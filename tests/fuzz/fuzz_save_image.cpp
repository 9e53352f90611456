// The save-data dialog's save image on arbitrary bytes: an image is either
// refused with a reason or its every record reads back at its own size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/GameData.h"
#include "hostcore/control/SaveDataDialogControl.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(save_image) {
    const std::vector<uint8_t> image(data, data + size);
    std::string why;
    if (!SaveDataDialogControl::CheckImage(image, &why)) {
        if (why.empty()) __builtin_trap();
        for (int r = 0; r < kGameRecordCount; ++r)
            if (!SaveDataDialogControl::RecordOf(image, r).empty()) __builtin_trap();
        return 0;
    }
    for (int r = 0; r < kGameRecordCount; ++r)
        if (SaveDataDialogControl::RecordOf(image, r).size() != GameDataInstance.records[r]->Size()) __builtin_trap();
    return 0;
}
