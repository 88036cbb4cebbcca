// LocalFrame: the coordinates the generator computes in.
//
// 32-bit floats hold about seven digits, so points a metre apart at projected
// coordinates in the millions would collapse or bend the diagram. The generator is
// therefore handed x' = (x - originX) * 2^scaleExponent (and likewise y), each
// evaluated in double and rounded to float once; results come back as
// double(x') / 2^scaleExponent + originX.
//
// The origin stays (0, 0) while the points' bounds lie within 16 extents of it,
// otherwise it is the centre of the bounds. The scale is the generator's own
// (SafeScaleExponent) for the largest coordinate in the frame: 1 while that
// lies in 2^-40 .. 2^50, else the power of two that brings it into [2^9, 2^10),
// so neither the points nor the generator's products overflow or underflow a
// float, and the generator never moves them again. Powers of two scale exactly.
// With origin (0, 0) and scale 1 every value is exactly the plain float rounding
// of the input.
#pragma once

struct LocalFrame {
  double originX = 0;
  double originY = 0;
  int scaleExponent = 0;  // frame units per input unit: 2^scaleExponent

  // The frame for finite bounds of the points (or, without points, the header's).
  static LocalFrame ForBounds(double minX, double minY, double maxX, double maxY);

  float ToFrameX(double x) const;
  float ToFrameY(double y) const;
  // In double: a cell's vertices cut in double lie between the floats.
  double FromFrameX(double x) const;
  double FromFrameY(double y) const;
};
