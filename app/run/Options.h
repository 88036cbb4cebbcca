// Options: what the switches ask of one run, as a value.
//
// ReadOptions reads the switch table: "-i" (required), "-o", "-sf" (0 to 100;
// any other value warns and stays 0; with "-clip" it warns and is ignored),
// "-debug", "-fid", "-exact", "-cells", "-clip", "-f" (a GDAL driver's name), "-index",
// "-progress", "-neighbours" (a weights file, beside the output, or alone
// without "-o", "-f", "-cells" and "-delaunay"), "-delaunay", and the layer switches "-l" (the source's layer),
// "-clipsrclayer" (the mask's), "-nln" (the output's), "-update" and
// "-overwrite", and "-tile" (minX,minY,maxX,maxY), "-halo" (with "-tile") and
// "-workers" (1 to 256, not with "-tile"), each with "-cells", or for the edges
// with "-fid" and "-exact", and "-tileindex" (a name; without "-tile" no
// "-o", "-f", "-workers", "-clip" or "-neighbours"). A switch it does not know is named in a warning and ignored.
// Without "-f", an output name whose extension a GDAL vector driver claims
// (OutputFormatOfName) is written by that driver; with "-f", such a name of
// another driver's, or ".shp" with another driver than the shapefile's, ends
// the run. The version text for "-v" ends the run; a missing input name, a
// "-f" without a name and the other contradictions of switches fail with their
// message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "TileWindow.h"

class CmdLine;

struct Options {
  std::string inputName;
  std::string outputName;  // as given; the output phase settles what it becomes
  int32_t marginPercent = 0;
  bool debugMode = false;
  bool withSiteRecords = false;  // -fid: each edge's table row names its two points
  bool exactVertices = false;    // -exact: edge ends from their sites alone, rounded once
  bool cells = false;            // -cells: each point's cell instead of the edges
  std::string clipName;          // -clip: a polygon mask in place of the rectangle
  std::string outputFormat;      // -f: empty for the shapefile writer
  bool spatialIndex = false;     // -index: the format's spatial index, where it has one
  bool showProgress = false;     // -progress
  std::string inputLayer;        // -l: the source's layer, by name
  std::string clipLayer;         // -clipsrclayer: the mask's layer, by name
  std::string outputLayer;       // -nln: the output layer's name
  bool update = false;           // -update: the layer beside the others of an existing dataset
  bool overwrite = false;        // -overwrite: an existing dataset replaced whole
  std::string neighboursName;    // -neighbours: the neighbour pairs as a .gal or .gwt file
  bool neighboursAlone = false;  // -neighbours without -o, -f, -cells or -delaunay: no other output
  bool delaunay = false;         // -delaunay: the Delaunay triangles instead of the edges
  TileWindow tile;               // -tile and -halo: one tile's cells or owned edges
  int32_t workers = 0;           // -workers: the cells or edges computed in strips on this many threads
  std::string tileIndexName;     // -tileindex: with -tile read from it, without -tile written alone
};

// The one-file vector formats GDAL writes, by the extension their driver claims
// (GDAL_DMD_EXTENSIONS; a test holds the table to GDAL's). A table of the tool's
// own, so that choosing the writer loads no GDAL: a run of shapefiles never
// needs it.
struct ClaimedExtension {
  const char* extension;
  const char* driver;
};
inline constexpr ClaimedExtension kClaimedExtensions[] = {
    {"gpkg", "GPKG"},           {"fgb", "FlatGeobuf"},      {"geojson", "GeoJSON"}, {"json", "GeoJSON"},
    {"geojsonl", "GeoJSONSeq"}, {"geojsons", "GeoJSONSeq"}, {"csv", "CSV"},         {"sqlite", "SQLite"},
    {"xlsx", "XLSX"},           {"ods", "ODS"},
};

// The GDAL driver whose files carry the extension of `outputName` (after the
// last '.' of its file's own name, any case), from kClaimedExtensions; empty for
// ".shp", no extension and every name the table lacks.
std::string OutputFormatOfName(const std::string& outputName);

// Whether the run writes through GDAL: a format is named, and it is not the
// shapefile (in any case), which the tool's own writers write.
bool IsGdalOutput(const Options& options);

// nullopt when the run ends here, the version text written.
std::optional<Options> ReadOptions(const CmdLine& switches);
