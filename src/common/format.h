// A restricted printf for format strings that come from game data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Formats `fmt` with the single integer `arg`. Integer conversions (flags
// "-+ #0", width, precision, either of them "*", optional h/hh/l length;
// d i u x X o c) each take `arg`, also for a "*" width or precision;
// "%%" is a percent sign; any other '%' sequence is copied as it stands. Every
// flag is kept, however often it is repeated. Widths and precisions are capped
// at the output size, which changes nothing that is not cut: the text is the C
// library's, cut at outSize - 1 bytes and always NUL-terminated (outSize > 0).
// Returns the length written.
size_t FormatRestricted(char* out, size_t outSize, const char* fmt, int32_t arg);
std::string FormatRestricted(const std::string& fmt, int32_t arg, size_t maxLength = 256);
