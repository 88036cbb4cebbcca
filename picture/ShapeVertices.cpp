// ShapeVertices: one SHPReadObject per record, every one checked, split at its
// part starts.
#include "ShapeVertices.h"

#include <shapefil.h>

#include <algorithm>

// Shapes are appended, not replaced. After a failed record the shapes read before it stay in the
// list and bounds is already set.
bool ReadShapeParts(const std::string& name, std::vector<ShapeParts>& shapes, Bounds& bounds) {
  SHPHandle file = SHPOpen(name.c_str(), "rb");
  if (file == nullptr) return false;
  int count = 0;
  double minBound[4];
  double maxBound[4];
  SHPGetInfo(file, &count, nullptr, minBound, maxBound);
  bounds = {minBound[0], minBound[1], maxBound[0], maxBound[1]};
  bool read = true;
  // The first unreadable record ends the loop, and the file is still closed below.
  for (int i = 0; i < count && read; ++i) {
    SHPObject* shape = SHPReadObject(file, i);
    read = shape != nullptr;
    if (read) {
      // Added before the parts are counted, so a record without vertices keeps its place as an
      // empty entry.
      ShapeParts& parts = shapes.emplace_back();
      // A point has no part starts: its vertex is one part.
      const int partCount = shape->nVertices == 0 ? 0 : std::max(shape->nParts, 1);
      for (int part = 0; part < partCount; ++part) {
        const int start = shape->nParts > 0 ? shape->panPartStart[part] : 0;
        // A part ends where the next starts, the last at nVertices: starts 0 and 6 of 10 vertices
        // give 0 to 5 and 6 to 9.
        const int end = part + 1 < shape->nParts ? shape->panPartStart[part + 1] : shape->nVertices;
        std::vector<Vertex>& vertices = parts.emplace_back();
        for (int k = start; k < end; ++k) vertices.push_back({shape->padfX[k], shape->padfY[k]});
      }
    }
    SHPDestroyObject(shape);
  }
  SHPClose(file);
  return read;
}

bool ReadShapeVertices(const std::string& name, std::vector<std::vector<Vertex>>& shapes,
                       Bounds& bounds) {
  std::vector<ShapeParts> partsOfShapes;
  // Reading into a local list leaves shapes untouched on failure, though bounds may have changed.
  if (!ReadShapeParts(name, partsOfShapes, bounds)) return false;
  for (const ShapeParts& parts : partsOfShapes) {
    std::vector<Vertex>& vertices = shapes.emplace_back();
    for (const std::vector<Vertex>& part : parts) {
      vertices.insert(vertices.end(), part.begin(), part.end());
    }
  }
  return true;
}
