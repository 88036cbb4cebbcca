// LocalFrame: choice of origin and scale, and the mapping both ways.
#include "LocalFrame.h"

#include <algorithm>
#include <cmath>

#include "VoronoiSweep.h"

LocalFrame LocalFrame::ForBounds(double minX, double minY, double maxX, double maxY) {
  LocalFrame frame;
  // Half the extent, from halves: points near both ends of the double range
  // span more than a double holds. Halving is exact, so every test below is the
  // one on the whole extent.
  const double halfExtent = std::max(maxX / 2 - minX / 2, maxY / 2 - minY / 2);
  const double largest = std::max({std::fabs(minX), std::fabs(minY), std::fabs(maxX),
                                   std::fabs(maxY)});
  if (!(largest <= 32.0 * halfExtent)) {
    // Halves first: the sum of two bounds near the double limit would overflow.
    frame.originX = minX / 2 + maxX / 2;
    frame.originY = minY / 2 + maxY / 2;
  }
  // The generator's own range, on the largest coordinate the frame hands it:
  // floats hold the points there, and the generator has nothing left to move.
  // From a centred origin no difference exceeds half the extent, so none overflows.
  frame.scaleExponent = SafeScaleExponent(std::max({std::fabs(minX - frame.originX), std::fabs(maxX - frame.originX),
                                                    std::fabs(minY - frame.originY), std::fabs(maxY - frame.originY)}));
  return frame;
}

namespace {

// ldexp is the exact product by 2^k, also where 2^k itself is no double. By 2^0
// it is the identity, so the plain frame skips the call: every edge vertex
// comes back through here.
double TimesPowerOfTwo(double value, int exponent) {
  return exponent == 0 ? value : std::ldexp(value, exponent);
}

}  // namespace

float LocalFrame::ToFrameX(double x) const {
  return static_cast<float>(TimesPowerOfTwo(x - originX, scaleExponent));
}

float LocalFrame::ToFrameY(double y) const {
  return static_cast<float>(TimesPowerOfTwo(y - originY, scaleExponent));
}

// Adding a zero origin would turn -0 into +0; the plain frame keeps every bit.
double LocalFrame::FromFrameX(double x) const {
  const double scaled = TimesPowerOfTwo(x, -scaleExponent);
  return originX == 0 ? scaled : scaled + originX;
}

double LocalFrame::FromFrameY(double y) const {
  const double scaled = TimesPowerOfTwo(y, -scaleExponent);
  return originY == 0 ? scaled : scaled + originY;
}
