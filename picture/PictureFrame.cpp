// PictureFrame: fitting the map rectangle into the picture's width.
#include "PictureFrame.h"

#include <algorithm>
#include <cmath>

PictureFrame PictureFrame::Fit(double minX, double minY, double maxX, double maxY, int width) {
  PictureFrame frame;
  frame.width = width;
  frame.minX = minX;
  frame.maxY = maxY;
  const double inner = width - 2 * Padding;
  frame.scale = inner / std::max(maxX - minX, maxY - minY);
  // A tall rectangle is fitted by its height into a square of the same inner
  // size, so the picture never grows taller than it is wide.
  if (maxY - minY > maxX - minX) frame.minX -= ((maxY - minY) - (maxX - minX)) / 2;
  frame.height = static_cast<int>(std::ceil((maxY - minY) * frame.scale)) + 2 * Padding;
  return frame;
}
