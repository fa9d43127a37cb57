// The restricted formatter: the argument, the output size, then the format.
// A format of a single integer conversion without "*" must print what the C
// library prints.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/format.h"
#include "fuzz_support.h"

namespace {

// One "%[flags][width][.precision][h|hh]conv" and nothing else, widths and
// precisions of at most three digits.
bool IsSingleConversion(const std::string& f) {
  if (f.size() < 2 || f[0] != '%') return false;
  size_t i = 1;
  while (i < f.size() && std::strchr("-+ #0", f[i])) ++i;
  size_t digits = 0;
  while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i, ++digits;
  if (digits > 3) return false;
  if (i < f.size() && f[i] == '.') {
    ++i;
    digits = 0;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i, ++digits;
    if (digits > 3) return false;
  }
  size_t h = 0;
  while (i < f.size() && f[i] == 'h') ++i, ++h;
  if (h > 2 || i + 1 != f.size() || !std::strchr("diuxXo", f[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes in{data, size};
  const int32_t arg = in.I32();
  const size_t outSize = 1 + (in.U32() & 0x1FFF);
  const std::string fmt(reinterpret_cast<const char*>(in.data), in.size);  // cut at its first NUL
  static char out[0x2000 + 16];
  const size_t n = FormatRestricted(out, outSize, fmt.c_str(), arg);
  // "%c" of 0 writes a NUL inside the text, as the C library does.
  if (n >= outSize || out[n] != '\0') std::abort();
  if (IsSingleConversion(fmt.c_str())) {
    static char want[0x2000 + 16];
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(want, outSize, fmt.c_str(), arg);
#pragma clang diagnostic pop
    if (std::strcmp(want, out) != 0) {
      std::fprintf(stderr, "format \"%s\" of %d: \"%s\", the C library prints \"%s\"\n", fmt.c_str(), arg, out, want);
      std::abort();
    }
  }
  return 0;
}
