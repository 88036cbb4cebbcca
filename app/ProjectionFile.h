// ProjectionFile: the projection of the input, carried over to the output.
//
// A GIS places the edges where the points are only when the output set has the
// input's .prj. It is found as shapelib finds the input's .shp (".prj", else
// ".PRJ") and read whole before any output exists; only a regular file of at most
// MaxProjectionBytes counts, since no real projection text comes near that: a
// folder, a FIFO or a device there would crash, block or never end the copy.
// The copy is byte for byte. A source read through GDAL gives its layer's
// system instead (InputSpatialReference).
#pragma once

#include <optional>
#include <string>

constexpr size_t MaxProjectionBytes = size_t{1} << 20;

// The text of the input's projection file, nullopt when it has none. False, with
// "Unable to open: " and the file's name written, when it cannot be read.
bool ReadProjection(const std::string& inputName, std::optional<std::string>& text);

// Writes `text` as the file `name`; false when not all of it was written.
bool WriteProjection(const std::string& name, const std::string& text);
