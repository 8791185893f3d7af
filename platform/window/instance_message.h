// The line a later start of a program sends to the running instance: a
// posted message as "number word long\n" in decimal. The peer is another
// process, so decoding checks everything.
#pragma once

#include <string>
#include <string_view>

#include "platform/window/message_poster.h"

// Longest line a decoder accepts, line end included.
constexpr size_t kInstanceMessageMax = 64;

std::string EncodeInstanceMessage(const PostedMessage& message);

// Decodes one line (its LF, or CR LF, optional). False for anything but three
// decimal numbers separated by single blanks, with the message in 0 to
// 2^32 - 1, the word in 0 to 65535 and the long in -2^31 to 2^31 - 1, or a
// line longer than kInstanceMessageMax.
bool DecodeInstanceMessage(std::string_view line, PostedMessage* message);
