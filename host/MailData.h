// hostcore's mail record (MailDataPtr): the phone's mails.
#pragma once
#include <cstddef>

#include "host/GameData.h"

namespace MailData {
constexpr size_t kNewMail = 0;  // word: unread mails arrived (non-zero)
}  // namespace MailData
