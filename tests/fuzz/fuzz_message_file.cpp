// The disc's message files on arbitrary bytes: a file is read whole or
// refused with a reason, every text read ends inside the file with its keys
// rising, and attached to a slot it answers look-ups without reading past it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/MessageWindow.h"
#include "hostcore/MessageFile.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/StandIn.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(message_file) {
    if (size > (1u << 20)) return 0;
    const std::vector<uint8_t> file(data, data + size);  // ends where the input ends
    std::vector<MessageFile::Text> texts;
    std::string why;
    const bool ok = MessageFile::Read(file.data(), file.size(), &texts, &why);
    if (ok != why.empty()) __builtin_trap();
    for (size_t i = 0; ok && i < texts.size(); ++i) {
        if (i > 0 && texts[i].key <= texts[i - 1].key) __builtin_trap();
        if (texts[i].text.size() >= file.size()) __builtin_trap();
    }
    // A file read back writes the same texts again.
    if (ok) {
        std::vector<MessageFile::Text> again;
        const std::vector<uint8_t> written = MessageFile::Write(texts);
        if (!MessageFile::Read(written.data(), written.size(), &again, &why) || again.size() != texts.size())
            __builtin_trap();
    }
    StandIn::Reset();
    Console::Clear();
    MessageTable::AttachFile(1, file.data(), uint32_t(file.size()));
    // Texts are found (as the table shows them: control codes may be turned).
    for (size_t i = 0; i < texts.size() && i < 4; ++i)
        if (!MessageTable::GetText(texts[i].key)) __builtin_trap();
    MessageTable::GetTextByLabel("CE0_0001");
    MessageTable::DetachFile(1);
    return 0;
}
