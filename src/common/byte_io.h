// Bounded little-endian reading and writing over byte buffers. Every file
// format goes through these: a read past the end yields 0 and clears ok().
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Unchecked field access at a known offset of a buffer the caller has sized.
inline int32_t LoadI32(const void* p) {
  uint8_t b[4];
  // Copying bytes allows an unaligned address, and assembling them by shifts gives the same value
  // on any host byte order.
  std::memcpy(b, p, 4);
  return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}
inline int16_t LoadI16(const void* p) {
  uint8_t b[2];
  std::memcpy(b, p, 2);
  // The cast restores the sign: bytes FF FF give -1, not 65535.
  return static_cast<int16_t>(uint16_t(b[0]) | uint16_t(b[1]) << 8);
}
inline float LoadF32(const void* p) {
  uint32_t u = static_cast<uint32_t>(LoadI32(p));
  float f;
  // Copies the bit pattern; a numeric cast would change the value.
  std::memcpy(&f, &u, 4);
  return f;
}
inline void StoreI32(void* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
  std::memcpy(p, b, 4);
}
inline void StoreI16(void* p, int16_t v) {
  uint16_t u = static_cast<uint16_t>(v);
  uint8_t b[2] = {uint8_t(u), uint8_t(u >> 8)};
  std::memcpy(p, b, 2);
}
inline void StoreF32(void* p, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  StoreI32(p, static_cast<int32_t>(u));
}

// Reads forward over a buffer it does not own, which must outlive the reader and any pointer from
// View. Failure is sticky, so a caller may do a run of reads and test ok() once at the end.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit ByteReader(const std::vector<uint8_t>& v) : data_(v.data()), size_(v.size()) {}

  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }
  size_t size() const { return size_; }
  size_t remaining() const { return size_ - pos_; }
  // Because pos_ never exceeds size_, the subtraction cannot wrap, while pos_ + n could for a huge
  // n.
  bool Has(size_t n) const { return n <= size_ - pos_; }

  int32_t ReadI32() {
    if (!Take(4)) return 0;
    // Take has already moved past the field, so its start lies 4 bytes back.
    return LoadI32(data_ + pos_ - 4);
  }
  int16_t ReadI16() {
    if (!Take(2)) return 0;
    return LoadI16(data_ + pos_ - 2);
  }
  uint8_t ReadU8() {
    if (!Take(1)) return 0;
    return data_[pos_ - 1];
  }
  float ReadF32() {
    if (!Take(4)) return 0.0f;
    return LoadF32(data_ + pos_ - 4);
  }
  // Copies n bytes into out; on a short buffer copies nothing and fails.
  bool ReadBytes(void* out, size_t n) {
    if (!Take(n)) return false;
    // With n of 0 either pointer may be null, which memcpy does not allow.
    if (n) std::memcpy(out, data_ + pos_ - n, n);
    return true;
  }
  // Pointer to the next n bytes, advancing past them; nullptr when short.
  const uint8_t* View(size_t n) {
    if (!Take(n)) return nullptr;
    return data_ + pos_ - n;
  }
  bool Skip(size_t n) { return Take(n); }
  // Moving to the very end is allowed. After a failure Seek can still move the position, but ok_
  // stays false and later reads keep failing.
  bool Seek(size_t p) {
    if (p > size_) return Fail();
    pos_ = p;
    return true;
  }

 private:
  bool Take(size_t n) {
    if (!ok_ || n > size_ - pos_) return Fail();
    pos_ += n;
    return true;
  }
  bool Fail() {
    ok_ = false;
    // Leaves remaining() at 0, so a loop that runs while bytes remain ends after a failure.
    pos_ = size_;
    return false;
  }
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Appends fields to a growing buffer through the same Store functions, so ByteReader reads them
// back unchanged.
class ByteWriter {
 public:
  void WriteI32(int32_t v) {
    uint8_t b[4];
    StoreI32(b, v);
    bytes_.insert(bytes_.end(), b, b + 4);
  }
  void WriteI16(int16_t v) {
    uint8_t b[2];
    StoreI16(b, v);
    bytes_.insert(bytes_.end(), b, b + 2);
  }
  void WriteU8(uint8_t v) { bytes_.push_back(v); }
  void WriteF32(float f) {
    uint8_t b[4];
    StoreF32(b, f);
    bytes_.insert(bytes_.end(), b, b + 4);
  }
  // p must not point into this writer's own bytes, since the insert may reallocate them.
  void WriteBytes(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  void WriteString(std::string_view s) { WriteBytes(s.data(), s.size()); }
  void WriteZeros(size_t n) { bytes_.insert(bytes_.end(), n, uint8_t{0}); }

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  // Lets a caller patch a field already written, such as a size known only later.
  std::vector<uint8_t>& bytes() { return bytes_; }
  size_t size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};
