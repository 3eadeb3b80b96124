#pragma once
// One small move-only owner for every OS handle the program opens, so that
// each paired call (create/delete, get/release, select/restore) is made once.
#include <utility>

namespace forms {

template <typename T, typename Deleter>
class unique_handle {
 public:
  unique_handle() = default;
  explicit unique_handle(T value, Deleter deleter = Deleter{})
      : value_(value), deleter_(std::move(deleter)) {}
  unique_handle(const unique_handle&) = delete;
  unique_handle& operator=(const unique_handle&) = delete;
  unique_handle(unique_handle&& other) noexcept
      : value_(std::exchange(other.value_, T{})), deleter_(std::move(other.deleter_)) {}
  unique_handle& operator=(unique_handle&& other) noexcept {
    if (this != &other) {
      reset();
      value_ = std::exchange(other.value_, T{});
      deleter_ = std::move(other.deleter_);
    }
    return *this;
  }
  ~unique_handle() { reset(); }

  T get() const { return value_; }
  explicit operator bool() const { return value_ != T{}; }
  T release() { return std::exchange(value_, T{}); }
  void reset(T value = T{}) {
    if (value_ != T{}) deleter_(value_);
    value_ = value;
  }

 private:
  T value_{};
  Deleter deleter_{};
};

}  // namespace forms
