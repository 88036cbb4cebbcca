// LocalFrame: choice of origin and scale, and the mapping both ways.
#include "LocalFrame.h"

#include <algorithm>
#include <cmath>

LocalFrame LocalFrame::ForBounds(double minX, double minY, double maxX, double maxY) {
  LocalFrame frame;
  const double extent = std::max(maxX - minX, maxY - minY);
  const double largest = std::max({std::fabs(minX), std::fabs(minY), std::fabs(maxX),
                                   std::fabs(maxY)});
  if (!(largest <= 16.0 * extent)) {
    // Halves first: the sum of two bounds near the double limit would overflow.
    frame.originX = minX / 2 + maxX / 2;
    frame.originY = minY / 2 + maxY / 2;
  }
  if (extent > 0 && (extent < 0x1p-40 || extent > 0x1p40)) {
    int exponent;  // extent = m * 2^exponent with m in [0.5, 1)
    std::frexp(extent, &exponent);
    frame.scaleExponent = 10 - exponent;
  }
  return frame;
}

// ldexp is the exact product by 2^k, also where 2^k itself is no double.
float LocalFrame::ToFrameX(double x) const {
  return static_cast<float>(std::ldexp(x - originX, scaleExponent));
}

float LocalFrame::ToFrameY(double y) const {
  return static_cast<float>(std::ldexp(y - originY, scaleExponent));
}

// Adding a zero origin would turn -0 into +0; the plain frame keeps every bit.
double LocalFrame::FromFrameX(float x) const {
  const double scaled = std::ldexp(static_cast<double>(x), -scaleExponent);
  return originX == 0 ? scaled : scaled + originX;
}

double LocalFrame::FromFrameY(float y) const {
  const double scaled = std::ldexp(static_cast<double>(y), -scaleExponent);
  return originY == 0 ? scaled : scaled + originY;
}
