// Shift-JIS (code page 932) helpers. Game text is CP932 and handled byte by
// byte: a lead byte and the byte after it form one character, never split.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

inline bool IsSjisLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Lenient conversions: invalid input becomes U+FFFD (or '?' towards CP932), never a failure.
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);
