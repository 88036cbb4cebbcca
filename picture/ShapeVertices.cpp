// ShapeVertices: one SHPReadObject per record, every one checked.
#include "ShapeVertices.h"

#include <shapefil.h>

bool ReadShapeVertices(const std::string& name, std::vector<std::vector<Vertex>>& shapes,
                       Bounds& bounds) {
  SHPHandle file = SHPOpen(name.c_str(), "rb");
  if (file == nullptr) return false;
  int count = 0;
  double minBound[4];
  double maxBound[4];
  SHPGetInfo(file, &count, nullptr, minBound, maxBound);
  bounds = {minBound[0], minBound[1], maxBound[0], maxBound[1]};
  bool read = true;
  for (int i = 0; i < count && read; ++i) {
    SHPObject* shape = SHPReadObject(file, i);
    read = shape != nullptr;
    if (read) {
      std::vector<Vertex>& vertices = shapes.emplace_back();
      for (int k = 0; k < shape->nVertices; ++k) {
        vertices.push_back({shape->padfX[k], shape->padfY[k]});
      }
    }
    SHPDestroyObject(shape);
  }
  SHPClose(file);
  return read;
}
