#pragma once
// One small move-only owner for every OS handle the program opens, so that
// each paired call (create/delete, get/release, select/restore) is made once.
#include <cstdint>
#include <utility>

namespace forms {

// What a handle type holds when it owns nothing. Most handles are null then;
// those of files and a few other kernel objects are -1 (INVALID_HANDLE_VALUE),
// for which null can be a handle like any other.
template <typename T>
struct NullIsInvalid {
  static T Invalid() { return T{}; }
};
template <typename T>
struct MinusOneIsInvalid {
  static T Invalid() { return reinterpret_cast<T>(static_cast<std::intptr_t>(-1)); }
};

template <typename T, typename Deleter, typename Policy = NullIsInvalid<T>>
class unique_handle {
 public:
  unique_handle() = default;
  explicit unique_handle(T value, Deleter deleter = Deleter{})
      : value_(value), deleter_(std::move(deleter)) {}
  unique_handle(const unique_handle&) = delete;
  unique_handle& operator=(const unique_handle&) = delete;
  unique_handle(unique_handle&& other) noexcept
      : value_(std::exchange(other.value_, Policy::Invalid())),
        deleter_(std::move(other.deleter_)) {}
  unique_handle& operator=(unique_handle&& other) noexcept {
    if (this != &other) {
      reset();
      value_ = std::exchange(other.value_, Policy::Invalid());
      deleter_ = std::move(other.deleter_);
    }
    return *this;
  }
  ~unique_handle() { reset(); }

  T get() const { return value_; }
  explicit operator bool() const { return value_ != Policy::Invalid(); }
  T release() { return std::exchange(value_, Policy::Invalid()); }
  void reset(T value = Policy::Invalid()) {
    if (value_ != Policy::Invalid()) deleter_(value_);
    value_ = value;
  }

  // For a call that hands back a new handle through a pointer: what was
  // owned is closed first, and whatever the call writes is owned from then
  // on, also when the call fails after writing.
  T* put() {
    reset();
    return &value_;
  }
  // The same place without closing what is owned, for a call that reads
  // the handle as well as writing it.
  T* addressof() { return &value_; }

 private:
  T value_ = Policy::Invalid();
  Deleter deleter_{};
};

}  // namespace forms
