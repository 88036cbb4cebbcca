// ColourRamp: five colours evenly spaced over the shares.
#include "ColourRamp.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Lightness falls steadily from each colour to the next, so the order of the
// values still shows in grey and to eyes that tell few hues apart.
constexpr Colour Ramp[] = {
    {255, 247, 204}, {244, 208, 128}, {219, 145, 67}, {166, 88, 39}, {94, 48, 24}};
constexpr int Steps = static_cast<int>(std::size(Ramp)) - 1;

uint8_t Mix(uint8_t from, uint8_t to, double part) {
  return static_cast<uint8_t>(std::lround(from + (to - from) * part));
}

}  // namespace

Colour RampColour(double share) {
  const double along = std::clamp(share, 0.0, 1.0) * Steps;
  const int step = std::min(static_cast<int>(along), Steps - 1);
  const double part = along - step;
  const Colour& from = Ramp[step];
  const Colour& to = Ramp[step + 1];
  return {Mix(from.red, to.red, part), Mix(from.green, to.green, part),
          Mix(from.blue, to.blue, part)};
}

double ValueShare(double value, double lowest, double highest) {
  return highest > lowest ? (value - lowest) / (highest - lowest) : 0;
}
