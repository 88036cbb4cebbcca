// GdalOutput: one vector layer written through a GDAL driver, staged beside its
// name and put in place only when complete.
//
// Open takes the driver, the output's name (used as given: no extension is
// replaced), the layer's geometry type (wkbLineString, or wkbPolygon) and its
// fields, and the coordinate system to record. Before anything is created it
// checks that the driver exists and can create vector data, and that the output
// is no file the input or the mask reads (CheckOneFileOutputClear). The dataset is written in a
// private folder beside the output (StagedOutput), its layer named as asked
// (-nln) or after the file (its name without folder and extension; where the
// driver refuses that name, without the signs it starts with), with the
// driver's spatial index only when asked for. An existing output of a driver
// whose files hold several layers (GeoPackage, SQLite, ...) that holds a layer
// of another name is not replaced unasked: the run stops with a message naming
// -update (the staged file is then a copy of it, and the run's layer,
// replacing one of its name, is written beside the others) and -overwrite
// (replaced whole, as a file of this run's layer alone or of a one-layer format
// always is). Drivers that can write in one transaction (GeoPackage) do so;
// SQLite's journal and syncs are off, since a file that fails halfway is
// discarded whole, never opened.
//
// The layer's fields are `fields`, then those of `copiedFields` with their
// names and types (as near as the driver has them). Each feature is written from
// the field values set since the last one (a value stays until it is set again)
// and its vertex runs: a line is one run, a polygon's runs are its rings, the
// outer one first, and a multipolygon's are its polygons' rings in turn. Complete commits, closes the
// dataset, checks that GDAL reported no failure while doing so, and that the
// driver wrote one file, and renames it over the output's name. A SQLite
// output (GeoPackage, SQLite) replaces the logs beside its name too (-wal, -shm,
// -journal), removed just before the rename, since SQLite would replay an
// earlier file's log into the new one; while another process holds the earlier
// file open (a lock of SQLite's on it or its -shm), the run is refused, at Open
// and again before the rename. Drivers that
// write without a transaction may drop a refused write silently (a full disk),
// so their writes go through a watch of the tool's own (GdalOutputWrites) and
// a file any of whose writes failed is not put in place. A driver that wrote
// nothing through the watch (its own file access) has its file read back once
// instead: every feature must be there with a geometry, the last one with a
// value in every field it was written with. Text formats are asked
// for 17 significant digits, and CSV for its geometry as WKT. Open, CopyFields,
// Write and Complete fail, with their message, on every failure; the staged
// folder then goes with the object and no file under the output's name has
// changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GdalLibrary.h"
#include "GdalOutputWrites.h"
#include "PolygonParts.h"
#include "StagedOutput.h"

struct FieldDefinition {
  std::string name;
  OGRFieldType type;
  int width;
  int precision;
};

struct LayerRequest {
  std::string driverName;
  std::string inputName;   // only to refuse an output that would replace it
  std::string clipName;    // likewise; empty without a mask
  std::string outputName;
  std::string layerName;  // empty: the file's name without folder and extension
  OGRwkbGeometryType geometryType = wkbLineString;
  std::vector<FieldDefinition> fields;
  OGRFeatureDefnH copiedFields = nullptr;  // borrowed; its fields follow `fields`, as they are
  OGRSpatialReferenceH spatialReference = nullptr;  // borrowed; null: none recorded
  bool spatialIndex = false;
  bool update = false;     // -update: beside the other layers of an existing dataset
  bool overwrite = false;  // -overwrite: an existing dataset replaced whole, whatever it holds
};

// The vertices of one line or ring. In a multipolygon an outer ring starts the
// next polygon, the holes after it are its own.
struct VertexRun {
  const double* xs;
  const double* ys;
  int count;
  bool outer = true;
};

// Adds the rings of a polygon the mask cut (PolygonParts) to `runs`, each
// outer ring (clockwise) starting a polygon of the multipolygon.
void AddRingRuns(const PolygonParts& parts, std::vector<VertexRun>& runs);

class GdalOutput {
 public:
  GdalOutput() = default;
  GdalOutput(const GdalOutput&) = delete;
  GdalOutput& operator=(const GdalOutput&) = delete;

  void Open(const LayerRequest& request);
  void SetInteger(int field, int32_t value) { OGR_F_SetFieldInteger(feature.get(), field, value); }
  void SetReal(int field, double value) { OGR_F_SetFieldDouble(feature.get(), field, value); }
  void SetText(int field, const char* value) { OGR_F_SetFieldString(feature.get(), field, value); }
  // The values of a feature of the copied fields' layer.
  void CopyFields(OGRFeatureH source);
  void Write(const VertexRun* runs, int runCount);
  void Complete();

 private:
  void CreateLayer(const LayerRequest& request);
  // Whether the run's layer goes beside other layers of the user's in the
  // existing output (-update), the staged dataset then a copy of it; fails
  // where such layers would be lost unasked.
  bool GoesBesideOtherLayers(const LayerRequest& request);

  std::string driverName;
  std::string inputName;
  std::string outputName;
  std::vector<std::string> staleLogs;  // SQLite's logs beside the output's name
  std::string layerName;
  StagedOutput staged;  // declared first, so the dataset is closed before its removal
  Dataset dataset;
  OGRLayerH layer = nullptr;  // owned by the dataset
  Feature feature;            // reused for every feature, its geometry with it
  std::vector<int> copiedFieldPlaces;  // by the copied layer's field: its field here
  bool inTransaction = false;
  GIntBig written = 0;  // features
  WatchedWriteCounts writesAtOpen;  // the process's watched writes before this output's
};
