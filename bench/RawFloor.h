// RawFloor: the bytes of a point-to-edges run and nothing else.
//
// Reads the input's .shx and .shp with plain reads through a 1 MiB buffer, keeps
// the x and y of every Point record as floats (as the tool keeps them), then
// writes `edgeCount` two-vertex arcs joining consecutive points, with their
// (ID, COMMENT) records, as the .shp, .shx and .dbf bytes shapelib writes for
// them: each record encoded into a 1 MiB buffer and written with plain writes,
// the headers written last. No shapefile library, no computation: what any run
// that reads these points and writes that many edges has to pay for bytes alone.
// False, with a message on standard error, when a file cannot be read or written.
#pragma once

#include <string>

bool WriteRawFloor(const std::string& input, const std::string& output, long edgeCount);
