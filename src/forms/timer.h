#pragma once
// Timer: a timer owned by a form.
#include <windows.h>

#include <functional>

namespace forms {

class Form;

// A timer owned by a form; its Win32 timer lives while the form is loaded
// and the timer is enabled.
class Timer {
 public:
  Timer(Form& owner, UINT intervalMs, bool enabled, std::function<void()> onTick);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  UINT_PTR id() const { return id_; }

  bool Running() const { return running_; }

  // Called by the owning form. False when the system would not set the
  // timer (or the form has no window); then it does not run.
  [[nodiscard]] bool Start();
  void Stop();
  void Tick() { if (onTick_) onTick_(); }

 private:
  Form& owner_;
  UINT interval_;
  bool enabled_;
  UINT_PTR id_;
  std::function<void()> onTick_;
  bool running_ = false;
};

}  // namespace forms
