// ShapeVertices: the vertices of every shape of a shapefile, read with shapelib,
// for the pictures.
//
// ReadShapeParts gives each shape as its parts (a polygon's rings, each closed as
// the file has it), each part's vertices in file order; ReadShapeVertices gives
// each shape's vertices with its parts one after another (a point one vertex, an
// edge two). Both give the file's bounds from its header, and false when the
// file cannot be opened or a record cannot be read.
#pragma once

#include <string>
#include <vector>

struct Vertex {
  double x;
  double y;
};

struct Bounds {
  double minX = 0;
  double minY = 0;
  double maxX = 0;
  double maxY = 0;
};

using ShapeParts = std::vector<std::vector<Vertex>>;

bool ReadShapeParts(const std::string& name, std::vector<ShapeParts>& shapes, Bounds& bounds);
bool ReadShapeVertices(const std::string& name, std::vector<std::vector<Vertex>>& shapes,
                       Bounds& bounds);
