// LocalFrame: choice of origin and scale, and the mapping both ways.
#include "LocalFrame.h"

#include <algorithm>
#include <cmath>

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
  if (halfExtent > 0 && (halfExtent < 0x1p-41 || halfExtent > 0x1p39)) {
    int exponent;  // extent = m * 2^(exponent + 1) with m in [0.5, 1)
    std::frexp(halfExtent, &exponent);
    frame.scaleExponent = 9 - exponent;
  }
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
double LocalFrame::FromFrameX(float x) const {
  const double scaled = TimesPowerOfTwo(static_cast<double>(x), -scaleExponent);
  return originX == 0 ? scaled : scaled + originX;
}

double LocalFrame::FromFrameY(float y) const {
  const double scaled = TimesPowerOfTwo(static_cast<double>(y), -scaleExponent);
  return originY == 0 ? scaled : scaled + originY;
}
