// Options: what the switches ask of one run, as a value.
//
// ReadOptions reads the switch table: "-i" (required), "-o", "-sf" (0 to 100;
// any other value warns and stays 0; with "-clip" it warns and is ignored),
// "-debug", "-fid", "-cells", "-clip", "-f" (a GDAL driver's name), "-index" and
// "-progress". It answers whether the run goes on: the version text for "-v"
// ends it, and so does a missing input name or a "-f" without a name, with its
// message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class CmdLine;

struct Options {
  std::string inputName;
  std::string outputName;  // as given; the output phase settles what it becomes
  int32_t marginPercent = 0;
  bool debugMode = false;
  bool withSiteRecords = false;  // -fid: each edge's table row names its two points
  bool cells = false;            // -cells: each point's cell instead of the edges
  std::string clipName;          // -clip: a polygon mask in place of the rectangle
  std::string outputFormat;      // -f: empty for the shapefile writer
  bool spatialIndex = false;     // -index: the format's spatial index, where it has one
  bool showProgress = false;     // -progress
};

// Whether the run writes through GDAL: a format is named, and it is not the
// shapefile (in any case), which the tool's own writers write.
bool IsGdalOutput(const Options& options);

// nullopt when the run ends here (version text written, or the input name missing).
std::optional<Options> ReadOptions(const CmdLine& switches);
