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

void Timer::Start() {
  if (!owner_.hwnd() || interval_ == 0) return;
  SetTimer(owner_.hwnd(), id_, interval_, nullptr);
  running_ = true;
}

void Timer::Stop() {
  if (running_ && owner_.hwnd()) KillTimer(owner_.hwnd(), id_);
  running_ = false;
}

void Timer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Stop();
  if (enabled_ && owner_.IsLoaded()) Start();
}

void Timer::SetInterval(UINT intervalMs) {
  interval_ = intervalMs;
  if (enabled_ && owner_.IsLoaded()) {
    Stop();
    Start();
  }
}

}  // namespace forms
