#include "forms/timer.h"

#include <utility>

#include "forms/form.h"

namespace forms {

Timer::Timer(Form& owner, UINT intervalMs, bool enabled, std::function<void()> onTick)
    : owner_(owner), interval_(intervalMs), enabled_(enabled),
      id_(static_cast<UINT_PTR>(owner.NextControlId())), onTick_(std::move(onTick)) {
  owner_.Add(this);
}

Timer::~Timer() { Stop(); }

bool Timer::Start() {
  if (interval_ == 0) return true;  // an interval of 0 is a timer that never ticks
  if (!owner_.hwnd()) return false;
  // Marked running only when the system has the timer: Stop would kill a
  // timer of the same id that somebody else set.
  running_ = SetTimer(owner_.hwnd(), id_, interval_, nullptr) != 0;
  return running_;
}

void Timer::Stop() {
  if (running_ && owner_.hwnd()) KillTimer(owner_.hwnd(), id_);
  running_ = false;
}

void Timer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Stop();
  // One that cannot start does not run, and Running says so: its owner goes
  // on without it (a prompt without its idle close still waits for its
  // answer, over a saver that stays covering).
  if (enabled_ && owner_.IsLoaded() && !Start()) return;
}

}  // namespace forms
