// Canvas: an RGB picture on white that lines and discs are drawn onto, smoothed.
//
// Each shape covers a pixel by how far the pixel's centre lies inside the
// shape's outline, over one pixel's width, and the pixel is mixed toward the
// shape's colour by that share; so thin lines and small dots read well without
// jagged steps, and the same drawing gives the same bytes everywhere.
#pragma once

#include <cstdint>
#include <vector>

struct Colour {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

class Canvas {
 public:
  Canvas(int width, int height);

  // A line of `thickness` pixels between two points given in pixels.
  void DrawLine(double x1, double y1, double x2, double y2, double thickness, Colour colour);
  void DrawDisc(double x, double y, double radius, Colour colour);

  int Width() const { return width; }
  int Height() const { return height; }
  // Rows from the top, three bytes (red, green, blue) per pixel.
  const std::vector<uint8_t>& Pixels() const { return pixels; }

 private:
  // Mixes pixel (i, j) toward `colour` by `share`, 0 to 1.
  void Blend(int i, int j, double share, Colour colour);

  int width;
  int height;
  std::vector<uint8_t> pixels;
};
