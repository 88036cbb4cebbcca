// OutputSet: the output shapefile set of a run, from its names to its placement.
//
// Prepare settles the names ("voronoi.shp" when the name has no usable '.', the
// table named after the name up to its last '.'), and before any computing checks
// every file the run will write or remove (OutputGuard), reads the input's
// projection and creates the set under temporary names (StagedFiles): the
// shapefile of the given type, the projection's copy and the table, in that
// order. Complete closes the files, every byte checked, and only then puts the
// set in place, stale sidecars of the output's name removed. Both return false,
// with their message written, on every failure; the temporary files then go with
// the object, and no file under the output's names has changed.
#pragma once

#include <shapefil.h>

#include <optional>
#include <string>

#include "OutputFiles.h"
#include "StagedFiles.h"

class OutputSet {
 public:
  bool Prepare(const std::string& inputName, const std::string& outputName, int shapeType);
  SHPHandle Shapes() const { return files.Shapes(); }
  DBFHandle Table() const { return files.Table(); }
  bool Complete();

 private:
  std::string outputStem;
  std::optional<std::string> projection;  // the input's .prj, when it has one
  StagedFiles staged;  // declared first, so the files are closed before their removal
  OutputFiles files;
};
