#include "forms/place_back.h"

namespace forms {

void PlaceBack::Shown(ScreenPoint asked, std::uint32_t now) {
  asked_ = asked;
  shownAt_ = now;
  watching_ = true;
}

void PlaceBack::MovedByProgram(ScreenPoint asked) { asked_ = asked; }

std::optional<ScreenPoint> PlaceBack::MovedByOther(ScreenPoint seen, std::uint32_t now) {
  if (!watching_) return std::nullopt;
  // Unsigned, so that the tick count wrapping in between changes nothing.
  if (now - shownAt_ > kWatchMs) {
    watching_ = false;
    return std::nullopt;
  }
  // A notice of the place it already has is no move.
  if (seen == asked_) return std::nullopt;
  watching_ = false;
  return asked_;
}

}  // namespace forms
