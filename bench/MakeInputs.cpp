// makeinputs: writes the seeded benchmark inputs as Point shapefiles.
//
//   makeinputs DIR [NAME...]
//
// Writes DIR/NAME.shp (and .shx) for each named input, or for all of them; the
// names are listed by Distributions().
#include <cstdio>
#include <string>
#include <vector>

#include "BenchShapes.h"
#include "Distributions.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: makeinputs DIR [NAME...]\nnames:");
    for (const Distribution& d : Distributions()) std::fprintf(stderr, " %s", d.name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  const std::string directory = argv[1];
  std::vector<const Distribution*> wanted;
  for (int i = 2; i < argc; ++i) {
    wanted.push_back(FindDistribution(argv[i]));
    if (wanted.back() == nullptr) {
      std::fprintf(stderr, "no input named %s\n", argv[i]);
      return 2;
    }
  }
  if (wanted.empty()) {
    for (const Distribution& d : Distributions()) wanted.push_back(&d);
  }
  std::vector<double> xs, ys;
  for (const Distribution* d : wanted) {
    MakePoints(*d, xs, ys);
    if (!WritePointSet(directory + "/" + d->name + ".shp", BenchHooks(true), xs, ys)) return 1;
  }
  return 0;
}
