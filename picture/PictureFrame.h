// PictureFrame: where map coordinates land in the picture.
//
// The picture shows a map rectangle (the clip rectangle the edges were cut to)
// at a fixed width in pixels, with a white border of `Padding` pixels all round;
// its height follows from the rectangle's shape, so nothing is stretched. Pixel
// (i, j) covers [i, i+1) x [j, j+1) with j growing downwards, while map y grows
// upwards.
#pragma once

struct PictureFrame {
  static constexpr int Padding = 12;

  int width = 0;
  int height = 0;
  double minX = 0;
  double maxY = 0;
  double scale = 1;  // pixels per map unit

  // The frame of width `width` for the rectangle; it must have a positive size.
  static PictureFrame Fit(double minX, double minY, double maxX, double maxY, int width);

  double ToPixelX(double x) const { return Padding + (x - minX) * scale; }
  double ToPixelY(double y) const { return Padding + (maxY - y) * scale; }
};
