#pragma once
// Where a window goes back to when a window manager moved it as it was
// shown, free of any window. Some managers put a new window where they
// like, or tell Wine a place other than the one they gave it, whatever the
// program asked for; all of them seen so far honour a move the program asks
// for afterwards. The window is put back once, never again: a manager that
// insists keeps its place, and the user's own moves later stay.
#include <cstdint>
#include <optional>

namespace forms {

struct ScreenPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(ScreenPoint, ScreenPoint) = default;
};

class PlaceBack {
 public:
  // How long after the show a move counts as the manager's placement.
  static constexpr std::uint32_t kWatchMs = 2000;

  // The window was shown with its top-left corner at `asked`, at the tick
  // count `now` (milliseconds, wrapping).
  void Shown(ScreenPoint asked, std::uint32_t now);
  // The program itself put the window at `asked`.
  void MovedByProgram(ScreenPoint asked);
  // The window was found at `seen` by a move the program did not make:
  // where to put it, or nothing (where it was asked to be, after the first
  // put-back, or once the moment after the show is over).
  std::optional<ScreenPoint> MovedByOther(ScreenPoint seen, std::uint32_t now);
  void Stop() { watching_ = false; }
  bool Watching() const { return watching_; }

 private:
  ScreenPoint asked_{};
  std::uint32_t shownAt_ = 0;
  bool watching_ = false;
};

}  // namespace forms
