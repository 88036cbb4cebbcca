// Canvas: an RGB picture on white that lines and discs are drawn onto, smoothed,
// and polygons filled.
//
// Each line or disc covers a pixel by how far the pixel's centre lies inside the
// shape's outline, over one pixel's width, and the pixel is mixed toward the
// shape's colour by that share; so thin lines and small dots read well without
// jagged steps, and the same drawing gives the same bytes everywhere.
// A filled polygon takes every pixel whose centre lies inside it outright, not
// smoothed: polygons that share their sides exactly then cover each pixel once,
// with no seam and no overlap, and lines drawn along the sides smooth the steps.
// A polygon is all its rings at once, by the even-odd rule, so the parts of a
// shape are filled and its holes left as they were.
#pragma once

#include <cstdint>
#include <vector>

struct Colour {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// A place in the picture, in pixels: x to the right, y down.
struct PixelPoint {
  double x;
  double y;
};

class Canvas {
 public:
  Canvas(int width, int height);

  // A line of `thickness` pixels between two points given in pixels.
  void DrawLine(double x1, double y1, double x2, double y2, double thickness, Colour colour);
  void DrawDisc(double x, double y, double radius, Colour colour);
  // The inside of the rings through their corners (each closed or not) by the
  // even-odd rule: a pixel centre is inside when a ray from it crosses the sides
  // of all rings together an odd number of times. A pixel centre on a left or
  // top side is inside, on a right or bottom side outside.
  void FillPolygon(const std::vector<std::vector<PixelPoint>>& rings, Colour colour);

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
