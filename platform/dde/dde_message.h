// The messages of a DDE conversation and the words they carry. A window
// handle, an atom and a shared block each travel as one 16-bit word.
#pragma once

#include <cstdint>

using WindowHandle = uint16_t;

// Sent with this handle, a message goes to every top-level window.
constexpr WindowHandle HWND_BROADCAST = 0xFFFF;

// Word parameter: the sender's window. Long parameter by message:
//   INITIATE   application atom (low word), topic atom (high word); sent
//   ACK        to an initiate: the server's application and topic atoms;
//              to an execute: status (low word), the command block (high)
//   EXECUTE    0 (low word), the command block (high word); posted
//   TERMINATE  0; posted
constexpr unsigned WM_DDE_INITIATE = 0x03E0;
constexpr unsigned WM_DDE_TERMINATE = 0x03E1;
constexpr unsigned WM_DDE_ACK = 0x03E4;
constexpr unsigned WM_DDE_EXECUTE = 0x03E8;

// Status bit of an acknowledgement: the command was accepted.
constexpr uint16_t DDE_FACK = 0x8000;

constexpr int32_t MakeLong(uint16_t low, uint16_t high) {
    return static_cast<int32_t>(static_cast<uint32_t>(high) << 16 | low);
}
constexpr uint16_t LowWord(int32_t value) {
    return static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu);
}
constexpr uint16_t HighWord(int32_t value) {
    return static_cast<uint16_t>(static_cast<uint32_t>(value) >> 16);
}
