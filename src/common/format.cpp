#include "common/format.h"

#include <cstdio>
#include <cstring>

namespace {

struct Out {
  char* p;
  size_t cap;  // bytes available for text (outSize - 1)
  size_t n = 0;
  void Put(const char* s, size_t len) {
    size_t room = cap - n;
    if (len > room) len = room;
    std::memcpy(p + n, s, len);
    n += len;
  }
  void Spaces(size_t len) {
    size_t room = cap - n;
    if (len > room) len = room;
    std::memset(p + n, ' ', len);
    n += len;
  }
};

// The conversion `spec` of v into the room left, after the spaces that right-
// justify it in `width` (0: none); `cutZeros` are the precision's zeros the
// capped spec leaves out.
template <typename T>
void PutConversion(Out& o, const char* spec, T v, size_t width, size_t cutZeros = 0) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  if (width > 0) {
    const int body = std::snprintf(nullptr, 0, spec, v);
    const size_t whole = (body > 0 ? static_cast<size_t>(body) : 0) + cutZeros;
    o.Spaces(width > whole ? width - whole : 0);
  }
  const size_t room = o.cap - o.n;
  const int w = std::snprintf(o.p + o.n, room + 1, spec, v);
#pragma GCC diagnostic pop
  if (w > 0) o.n += static_cast<size_t>(w) < room ? static_cast<size_t>(w) : room;
}

}  // namespace

size_t FormatRestricted(char* out, size_t outSize, const char* fmt, int32_t arg) {
  if (outSize == 0) return 0;
  Out o{out, outSize - 1};
  // Digits beyond this stop counting, so that no width overflows.
  constexpr size_t kDigitsCap = size_t(1) << 20;
  const char* s = fmt;
  while (*s) {
    if (*s != '%') {
      const char* run = s;
      while (*s && *s != '%') ++s;
      o.Put(run, static_cast<size_t>(s - run));
      continue;
    }
    if (s[1] == '%') {
      o.Put("%", 1);
      s += 2;
      continue;
    }
    // Parse %[flags][width][.precision][h|l|hh|ll]conv
    const char* start = s;
    const char* q = s + 1;
    char spec[64];
    size_t sl = 0;
    spec[sl++] = '%';
    // Each flag once, however often it is given: the C library reads a
    // repeated flag as the flag, and the conversion text has room for all five.
    const char* const kFlags = "-+ #0";
    bool seen[5] = {};
    while (*q && std::strchr(kFlags, *q)) {
      seen[std::strchr(kFlags, *q) - kFlags] = true;
      ++q;
    }
    for (int f = 0; f < 5; ++f)
      if (seen[f]) spec[sl++] = kFlags[f];
    size_t width = 0;
    bool hasWidth = false;
    bool left = seen[0];
    if (*q == '*') {
      // The width is the argument too; a negative one left-justifies.
      hasWidth = true;
      const int64_t a = arg;
      if (a < 0 && !seen[0]) spec[sl++] = '-', left = true;
      width = static_cast<size_t>(a < 0 ? -a : a);
      ++q;
    }
    while (*q >= '0' && *q <= '9') {
      hasWidth = true;
      if (width < kDigitsCap) width = width * 10 + static_cast<size_t>(*q - '0');
      ++q;
    }
    bool hasPrec = false;
    size_t prec = 0;
    if (*q == '.') {
      hasPrec = true;
      ++q;
      if (*q == '*') {
        // A negative precision taken from the argument counts as none.
        hasPrec = arg >= 0;
        prec = arg >= 0 ? static_cast<size_t>(arg) : 0;
        ++q;
      }
      while (*q >= '0' && *q <= '9') {
        if (prec < kDigitsCap) prec = prec * 10 + static_cast<size_t>(*q - '0');
        ++q;
      }
    }
    int32_t shorts = 0;  // "h" converts to 16 bits, "hh" to 8
    while (*q == 'h' || *q == 'l') {
      if (*q == 'h') ++shorts;
      ++q;
    }
    char conv = *q;
    if (conv == '\0' || !std::strchr("diuxXoc", conv)) {
      // Not an integer conversion: the '%' is printed as it stands.
      o.Put(start, 1);
      s = start + 1;
      continue;
    }
    // A conversion prints into the room left, cut as the C library cuts it.
    // Zeros of a precision or of the "0" flag beyond the room plus the longest
    // number ("-" or "0x" and 11 octal digits) stay in what is cut, and so do
    // spaces after a left-justified number, so widths and precisions are
    // capped there. Spaces before a number are counted here from the
    // number's whole length instead, because a capped precision shortens it.
    const size_t room = o.cap - o.n;
    const size_t fieldCap = room < (size_t(1) << 30) ? room + 16 : size_t(1) << 30;
    const bool spacesBefore = hasWidth && !left && conv != 'c' && !(seen[4] && !hasPrec);
    const size_t cutZeros = prec > fieldCap ? prec - fieldCap : 0;
    if (width > fieldCap && !spacesBefore) width = fieldCap;
    if (prec > fieldCap) prec = fieldCap;
    if (hasWidth && !spacesBefore) sl += static_cast<size_t>(std::snprintf(spec + sl, sizeof spec - sl, "%zu", width));
    if (hasPrec) sl += static_cast<size_t>(std::snprintf(spec + sl, sizeof spec - sl, ".%zu", prec));
    spec[sl++] = conv;
    spec[sl] = '\0';
    if (conv == 'c') {
      PutConversion(o, spec, static_cast<unsigned char>(arg), 0);
    } else if (conv == 'd' || conv == 'i') {
      const int v = shorts >= 2 ? static_cast<int8_t>(arg) : shorts == 1 ? static_cast<int16_t>(arg) : arg;
      PutConversion(o, spec, v, spacesBefore ? width : 0, cutZeros);
    } else {
      const uint32_t u = static_cast<uint32_t>(arg);
      const unsigned v = shorts >= 2 ? static_cast<uint8_t>(u) : shorts == 1 ? static_cast<uint16_t>(u) : u;
      PutConversion(o, spec, v, spacesBefore ? width : 0, cutZeros);
    }
    s = q + 1;
  }
  out[o.n] = '\0';
  return o.n;
}

std::string FormatRestricted(const std::string& fmt, int32_t arg, size_t maxLength) {
  std::string buf(maxLength + 1, '\0');
  size_t n = FormatRestricted(buf.data(), buf.size(), fmt.c_str(), arg);
  buf.resize(n);
  return buf;
}
