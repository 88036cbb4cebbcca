// SidecarFile: a file beside the input that the output carries over.
//
// A GIS places the output where the points are only when the output set has the
// input's projection (.prj), and reads the text of copied attributes right only
// with the input's code page (.cpg). A sidecar is found as shapelib finds the
// input's .shp (lower-case extension, else upper-case) and read whole before any
// output exists; only a regular file of at most MaxSidecarBytes counts, since no
// real projection or code page comes near that: a folder, a FIFO or a device
// there would crash, block or never end the copy. The copy is byte for byte.
// Only a shapefile has sidecars; a source read through GDAL gives its layer's
// system as the projection instead (PointSource).
#pragma once

#include <optional>
#include <string>

constexpr size_t MaxSidecarBytes = size_t{1} << 20;

// The bytes of the input's sidecar with the lower-case `extension` (".prj"),
// nullopt when it has none. Fails with "Unable to open: " and the file's name
// when it cannot be read. `inputName` is a shapefile's.
std::optional<std::string> ReadSidecar(const std::string& inputName, const std::string& extension);

// Writes `text` as the file `name`; false when not all of it was written.
bool WriteSidecar(const std::string& name, const std::string& text);

// Whether a shapefile input's .prj says a geographic system (longitude and
// latitude), read from the text's first keyword so that no GDAL is loaded.
bool IsGeographicProjectionText(const std::string& text);
