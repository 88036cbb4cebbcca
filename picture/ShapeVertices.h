// ShapeVertices: the vertices of every shape of a shapefile, read with shapelib,
// for the pictures.
//
// Each shape gives its vertices in file order, all its parts one after another
// (a point one vertex, an edge two, a cell its closed ring), with the file's
// bounds from its header. False when the file cannot be opened or a record
// cannot be read.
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

bool ReadShapeVertices(const std::string& name, std::vector<std::vector<Vertex>>& shapes,
                       Bounds& bounds);
