#include "common/sjis.h"

#include <iconv.h>

#include <cerrno>

namespace {

// Converts with iconv; on an invalid or incomplete sequence writes `replacement`
// and skips `skipOnError(input)` bytes.
template <typename Skip>
std::string Convert(const char* to, const char* from, std::string_view in, std::string_view replacement, Skip skip) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // No converter: keep ASCII, replace the rest.
    for (unsigned char c : in) {
      if (c < 0x80) out.push_back(static_cast<char>(c));
      else out.append(replacement);
    }
    return out;
  }
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buf[256];
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, static_cast<size_t>(dst - buf));
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: replace and step over the bad input.
      out.append(replacement);
      size_t n = skip(reinterpret_cast<const unsigned char*>(src), srcLeft);
      src += n;
      srcLeft -= n;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  return Convert("UTF-8", "CP932", cp932, "\xEF\xBF\xBD", [](const unsigned char* s, size_t left) -> size_t {
    return (IsSjisLeadByte(s[0]) && left >= 2) ? 2 : 1;
  });
}

std::string Utf8ToCp932(std::string_view utf8) {
  return Convert("CP932", "UTF-8", utf8, "?", [](const unsigned char* s, size_t left) -> size_t {
    size_t n = 1;
    while (n < left && (s[n] & 0xC0) == 0x80) ++n;
    return n;
  });
}
