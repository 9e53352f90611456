// The character editor on its resource pack (layouts, textures, the name
// word list and the choice tables) and the parts catalogue that follows it
// (edit/parts.pack: part records, colours, names): the menus walked by the
// pad.
#include <string>

#include "common/bytes/Bytes.h"
#include "host/PackReader.h"
#include "host/PartCatalog.h"
#include "hostcore/control/PartCatalogControl.h"
#include "scene/edit/SceneEdit.h"
#include "tests/fuzz/scene/SceneFuzz.h"

HS_SCENE_FUZZ_TARGET(edit_pack) {
    SceneFuzz::Input in;
    if (!SceneFuzz::Split(data, size, &in)) return 0;
    SceneFuzz::Start(in, 60);
    // The catalogue as hostcore reads it from its pack: tables by name.
    std::vector<uint8_t> tables[PartCatalog::kSlotCount];
    std::vector<uint8_t> colors;
    std::u16string names;
    PackReader catalogue;
    if (SceneFuzz::IsPack(in.tail) && catalogue.Attach(in.tail.data(), uint32_t(in.tail.size()))) {
        for (int k = 0; k < PartCatalog::kSlotCount; ++k) {
            const std::string name = (k < 10 ? "PARTS_0" : "PARTS_") + std::to_string(k);
            const auto* p = static_cast<const uint8_t*>(catalogue.EntryDataByName(name.c_str()));
            if (p) tables[k].assign(p, p + catalogue.EntrySizeByName(name.c_str()));
        }
        if (const auto* p = static_cast<const uint8_t*>(catalogue.EntryDataByName("COLORS")))
            colors.assign(p, p + catalogue.EntrySizeByName("COLORS"));
        if (const auto* p = static_cast<const uint8_t*>(catalogue.EntryDataByName("NAMES")))
            for (uint32_t i = 0; i < catalogue.EntrySizeByName("NAMES") / 2; ++i)
                names.push_back(char16_t(ReadU16LE(p + 2 * i)));
    }
    PartCatalogControl::Set(tables, colors, names);
    SceneFuzz::Run(new SceneEdit, {13, {in.param[0], in.param[1], 0}}, 60);
    return 0;
}
