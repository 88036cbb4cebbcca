// ProjectionFile: the projection of the input carried over to the output.
//
// A GIS places the edges where the points are only when the output set has the
// input's .prj; a .prj left by an earlier run under the output's name would
// describe the new edges wrongly, so without an input .prj it is removed. The
// copy is byte for byte. Returns false, with "Unable to open: " and the file's
// name written, when the projection cannot be read, written or removed.
#pragma once

#include <string>

bool CarryProjection(const std::string& inputName, const std::string& outputName);
