// iofloor: the least any point-to-edges run can cost on the same I/O path.
//
//   iofloor -i points.shp -o edges.shp -edges N [-stdio | -raw]
//
// Reads every point of the input as the tool does, then writes N two-vertex arcs
// with their (ID, COMMENT) records, joining consecutive points so that the arcs are
// as varied as real edges; nothing is computed. The shapefile calls and the file
// hooks are the tool's; -stdio writes through shapelib's default hooks instead;
// -raw writes the same bytes with no shapefile library at all (RawFloor).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchShapes.h"
#include "RawFloor.h"

int main(int argc, char** argv) {
  std::string input, output;
  long edgeCount = -1;
  bool buffered = true;
  bool raw = false;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "-i") == 0 && hasValue) {
      input = argv[++i];
    } else if (std::strcmp(argv[i], "-o") == 0 && hasValue) {
      output = argv[++i];
    } else if (std::strcmp(argv[i], "-edges") == 0 && hasValue) {
      edgeCount = std::atol(argv[++i]);
    } else if (std::strcmp(argv[i], "-stdio") == 0) {
      buffered = false;
    } else if (std::strcmp(argv[i], "-raw") == 0) {
      raw = true;
    } else {
      edgeCount = -1;
      break;
    }
  }
  if (input.empty() || output.empty() || edgeCount < 0 || (raw && !buffered)) {
    std::fprintf(stderr, "usage: iofloor -i points.shp -o edges.shp -edges N [-stdio | -raw]\n");
    return 2;
  }
  if (raw) return WriteRawFloor(input, output, edgeCount) ? 0 : 1;

  const SAHooks hooks = BenchHooks(buffered);
  PointSet points;
  if (!ReadPointSet(input, hooks, points)) return 1;
  // The tool keeps its points as floats and widens them on output.
  std::vector<float> xs(points.xs.begin(), points.xs.end());
  std::vector<float> ys(points.ys.begin(), points.ys.end());
  points = PointSet{};
  if (xs.empty()) {  // edges of an empty input (none, unless asked): at the origin
    xs.push_back(0.0f);
    ys.push_back(0.0f);
  }

  EdgeWriter edges;
  if (!edges.Create(output, hooks)) return 1;
  const size_t count = xs.size();
  for (long k = 0; k < edgeCount; ++k) {
    const size_t from = static_cast<size_t>(k) % count;
    const size_t to = (from + 1) % count;
    const double ex[2] = {xs[from], xs[to]};
    const double ey[2] = {ys[from], ys[to]};
    if (!edges.Write(2, ex, ey)) return 1;
  }
  return 0;
}
