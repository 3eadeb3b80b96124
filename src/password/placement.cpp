#include "password/placement.h"

#include "startup/single_precision.h"

namespace zimro {

namespace {

// 32-bit steps done unsigned, so that an absurd rectangle wraps (modular
// conversion back, C++20) instead of overflowing.
std::int32_t Sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t Add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t Mul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace

FormPosition PlaceOverHost(const PixelRect& host, std::int16_t twipsPerPixelX,
                           std::int16_t twipsPerPixelY, float formWidth) {
  const std::int32_t tppX = twipsPerPixelX;
  const std::int32_t tppY = twipsPerPixelY;
  const double hostWidth = Mul(tppX, Sub(host.right, host.left));
  const double hostLeft = Mul(tppX, host.left);
  const double left = AsDouble(AsDouble(AsDouble(hostWidth - formWidth) / 2) + hostLeft);
  const std::int32_t top = Mul(tppY, Add(host.top, 60));
  return {AsSingle(static_cast<float>(left)), AsSingle(static_cast<float>(top))};
}

FormPosition CentreOn(float screenWidth, float screenHeight, float formWidth, float formHeight) {
  FormPosition position{};
  position.top = AsSingle(AsSingle(screenHeight / 2) - AsSingle(formHeight / 2));
  position.left = AsSingle(AsSingle(screenWidth / 2) - AsSingle(formWidth / 2));
  return position;
}

}  // namespace zimro
