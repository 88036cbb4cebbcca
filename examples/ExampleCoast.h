// ExampleCoast: a stretch of coast over the example's area, as a clip mask for
// it (cellquill -clip).
//
// WriteExampleCoast writes `stem`.shp, .shx and .prj: a Polygon shapefile of two
// shapes. The first is the land: the area north-east of an irregular shoreline
// that runs from the area's west side to its south side, with a bay cutting into
// it and a headland reaching out, and with a lake and a small pond in it as
// holes (the pond inside a single point's cell, so the cut cells include one
// with a hole). The second is a small island off the coast; some of the
// example's points lie in the sea around it. Outer rings run clockwise and
// holes counter-clockwise, as the format wants them. Every vertex is to the
// millimetre and comes from a fixed seed through sums, products, quotients and
// square roots only, so the files are the same bytes on every machine. False,
// with a line on standard error, when a file cannot be written.
#pragma once

#include <string>

bool WriteExampleCoast(const std::string& stem);
