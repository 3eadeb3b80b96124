#include "password/secret.h"

#include <cstring>
#include <utility>

namespace zimro {

void WipeBytes(void* data, std::size_t size) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

void WipeString(std::string& text) {
  if (!text.empty()) WipeBytes(text.data(), text.size());
}

SecretText::SecretText(std::string_view text) : SecretText(OfSize(text.size())) {
  if (!text.empty()) std::memcpy(bytes_.get(), text.data(), text.size());
}

SecretText SecretText::OfSize(std::size_t size) {
  SecretText secret;
  secret.bytes_ = std::make_unique<char[]>(size + 1);  // value-initialised: zeros
  secret.size_ = size;
  secret.capacity_ = size + 1;
  return secret;
}

SecretText::SecretText(SecretText&& other) noexcept
    : bytes_(std::move(other.bytes_)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

SecretText& SecretText::operator=(SecretText&& other) noexcept {
  if (this != &other) {
    Wipe();
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void SecretText::Shorten(std::size_t size) {
  if (size >= size_) return;
  WipeBytes(bytes_.get() + size, size_ - size);
  size_ = size;
}

void SecretText::Wipe() {
  if (bytes_) WipeBytes(bytes_.get(), capacity_);
  bytes_.reset();
  size_ = capacity_ = 0;
}

}  // namespace zimro
