#pragma once
// SecretText: a copy of a password (typed or stored) that zeroes its bytes
// when it goes away, so that freed memory keeps no password. No <windows.h>.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace zimro {

// Zeroes `size` bytes through volatile writes, which the optimiser may not
// drop although nothing reads the bytes again.
void WipeBytes(void* data, std::size_t size);

// Zeroes the characters a std::string holds (its length stays).
void WipeString(std::string& text);

class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string_view text);
  // `size` zero characters, to be filled through data(); one more byte is
  // kept for a terminator.
  static SecretText OfSize(std::size_t size);
  ~SecretText() { Wipe(); }

  SecretText(SecretText&& other) noexcept;
  SecretText& operator=(SecretText&& other) noexcept;
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;

  char* data() { return bytes_.get(); }
  const char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {bytes_.get(), size_}; }

  // Shortens the text to `size` characters (no longer than now), zeroing the
  // rest in place.
  void Shorten(std::size_t size);

 private:
  void Wipe();

  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;  // bytes allocated: size_ + 1 at the start
};

inline bool operator==(const SecretText& a, std::string_view b) { return a.view() == b; }

}  // namespace zimro
