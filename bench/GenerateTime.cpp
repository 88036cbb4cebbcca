// generatetime: the wall time of Generate alone, on the points the tool computes
// with.
//
//   generatetime -i points.shp -sf PERCENT -report FILE
//
// Reads the input as the tool does (ShapefileSource: the same frame, the same floats,
// the same clip rectangle) into the generator the tool makes without -fid (edge
// lines), then times only VoronoiSweep::Generate and writes its seconds to FILE,
// one number on a line. The child's own wall time includes the
// reading; benchrun takes the figure from FILE instead.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "EdgeSink.h"
#include "Options.h"
#include "PointSet.h"
#include "Messages.h"
#include "ShapefileSource.h"
#include "VoronoiSweep.h"

int main(int argc, char** argv) {
  Options options;
  std::string report;
  bool understood = true;
  for (int i = 1; i < argc && understood; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "-i") == 0 && hasValue) {
      options.inputName = argv[++i];
    } else if (std::strcmp(argv[i], "-sf") == 0 && hasValue) {
      options.marginPercent = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "-report") == 0 && hasValue) {
      report = argv[++i];
    } else {
      understood = false;
    }
  }
  if (!understood || options.inputName.empty() || report.empty()) {
    std::fprintf(stderr, "usage: generatetime -i points.shp -sf PERCENT -report FILE\n");
    return 2;
  }

  PointSet points;
  try {
    ShapefileSource(options).Read(points);
  } catch (const RunFailure& failure) {
    std::fprintf(stderr, "%s\n", failure.line.c_str());
    return 1;
  }
  VoronoiSweep diagram;
  EdgeSink edges(EdgeSink::Sites::Dropped);
  const auto start = std::chrono::steady_clock::now();
  const bool generated =
      diagram.Generate(points.xs.data(), points.ys.data(), static_cast<int32_t>(points.xs.size()),
                       points.clip.minX, points.clip.maxX, points.clip.minY, points.clip.maxY, edges);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!generated) {
    std::fprintf(stderr, "Generate ran out of memory\n");
    return 1;
  }
  FILE* out = std::fopen(report.c_str(), "w");
  if (out == nullptr || std::fprintf(out, "%.6f\n", seconds) < 0 || std::fclose(out) != 0) {
    std::fprintf(stderr, "cannot write %s\n", report.c_str());
    return 1;
  }
  return 0;
}
