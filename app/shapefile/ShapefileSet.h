// ShapefileSet: the output shapefile set of a run, from its names to its
// placement.
//
// Prepare settles the names ("voronoi.shp" when the name has no usable '.', the
// table named after the name up to its last '.'), and before any computing checks
// every file the run will write or remove (OutputGuard), asks the source for
// the sidecars to be copied (PointSource: its projection, and for cells its code
// page) and creates the set in a private folder beside the output
// (StagedOutput): the shapefile of the given type, the table and the sidecars'
// copies, in that order. The shapefile and its table are created through
// ShapeFileHooks and watched (WatchWrites), so that a write the system refuses
// anywhere, in the buffers flushed at close and in the headers shapelib
// completes there included, is known when they are closed. Complete closes the
// files, every byte checked, and only then puts the set in place, stale
// sidecars of the output's name removed, all under one lock, so two runs
// writing the same set leave one whole set. Both fail, with their message, on
// every failure; the files still open are then closed without asking and the
// temporary files go with the object, and no file under the output's names has
// changed.
#pragma once

#include <shapefil.h>

#include <string>
#include <vector>

#include "PointSource.h"
#include "StagedOutput.h"

class ShapefileSet {
 public:
  ShapefileSet() = default;
  ShapefileSet(const ShapefileSet&) = delete;
  ShapefileSet& operator=(const ShapefileSet&) = delete;
  ~ShapefileSet();

  // `clipName`: the mask, empty without one; `copied`: the lower-case
  // extensions of the input's sidecars to copy, where the input has them;
  // `codePage`: the table's code page mark ("LDID/n"), null for shapelib's own.
  void Prepare(const PointSource& source, const std::string& inputName, const std::string& clipName,
               const std::string& outputName, int shapeType, const std::vector<std::string>& copied,
               const char* codePage = nullptr);
  SHPHandle Shapes() const { return shapes; }
  DBFHandle Table() const { return table; }
  void Complete();

 private:
  void Close();

  std::string outputStem;
  std::vector<std::string> copiedExtensions;  // of the sidecars the input has
  std::vector<std::string> copiedTexts;
  StagedOutput staged;  // declared first, so the files are closed before their removal
  SHPHandle shapes = nullptr;
  DBFHandle table = nullptr;
  bool shapesRefused = false;
  bool tableRefused = false;
};
