// PointDots: two passes over the points, rings then dots.
#include "PointDots.h"

void DrawPointDots(Canvas& canvas, const PictureFrame& frame,
                   const std::vector<std::vector<Vertex>>& points, const DotStyle& style) {
  for (const std::vector<Vertex>& point : points) {
    for (const Vertex& vertex : point) {
      // The ring is a whole disc, so it shows only as far as ringRadius exceeds radius: 5 around 3
      // leaves a rim of 2. The second pass repeats the same centres.
      canvas.DrawDisc(frame.ToPixelX(vertex.x), frame.ToPixelY(vertex.y), style.ringRadius,
                      style.ringColour);
    }
  }
  for (const std::vector<Vertex>& point : points) {
    for (const Vertex& vertex : point) {
      canvas.DrawDisc(frame.ToPixelX(vertex.x), frame.ToPixelY(vertex.y), style.radius,
                      style.colour);
    }
  }
}
