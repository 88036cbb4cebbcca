// ClipMask: the area a -clip mask covers, and the parts of edges and cells that
// lie in it.
//
// Read takes a Polygon shapefile (PolygonZ and PolygonM read as 2-D), or, for a
// name that is not a shapefile's, any GDAL polygon source (MaskLayer, which the
// GDAL module opens once for the whole run).
// Each shape's rings make polygons as the format has them: clockwise rings are
// outer rings, counter-clockwise ones holes of the smallest outer ring around
// them (a hole that no outer ring holds counts as an outer ring, as GIS readers
// take rings of the wrong turn); every polygon must be valid by GEOS. Each one
// that is not is reported, the whole mask read before the run stops. The mask
// is the union of all of them, prepared once.
//
// Edges and cells are located by their bounding box first, against a grid over
// the mask whose squares GEOS found wholly inside or outside it: what lies in
// such squares needs no cutting. Everything else is cut by GEOS: an edge into
// the pieces inside the mask (none of length 0, none along its border), a cell
// into the polygons inside the mask, with outer rings clockwise and holes
// counter-clockwise, as the format wants them. A cut is made against the part
// of the mask in the grid squares under the box (each kept once made), not the
// whole mask: with a long coast, that is most of its cost. A cut GEOS cannot
// make (a topology it cannot resolve) fails the run with "Unable to cut the
// output by the clip mask!".
//
// A polygon is taken into the mask only when GEOS finds it valid, whichever
// reader made it (KeepValidPolygon).
//
// How the mask's coordinate system stands to the input's (CompareSystem):
// two systems are the same when GDAL finds them so, whatever their text (a
// .prj of "6378137" against one of "6378137.0"); between a shapefile input and
// a shapefile mask, .prj texts equal byte for byte are the same without asking
// GDAL, so such a run loads none of it. A side without a system is the same as
// any. Otherwise the mask is in another system, and GDAL either has a
// transformation from the mask's to the input's (Transform), or has none
// (NoTransformation), or cannot read one of the two (Unknown: the run warns and
// goes on as it is). `systems` names both, mask's first ("WGS 84 to WGS 84 /
// UTM zone 33N"). The GDAL module reads and compares them (MaskLayer).
#pragma once

#include <shapefil.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GeosHandles.h"
#include "Messages.h"
#include "PolygonParts.h"
#include "PointSource.h"

// The mask's invalid polygons, each named on a line of its own ("Invalid
// polygon in the clip mask: shape N (reason)") as the reading finds it, so the
// user sees them all at once. The last one found is held back: once the
// reading is done, Check fails with it when it is the only one, and after
// several with one more line that counts them and names the repair. A reading
// that fails otherwise meanwhile writes the held line as it unwinds, before
// its own.
class InvalidPolygons {
 public:
  InvalidPolygons() = default;
  InvalidPolygons(const InvalidPolygons&) = delete;
  InvalidPolygons& operator=(const InvalidPolygons&) = delete;
  ~InvalidPolygons();

  // `shape` with GEOS's reason why it is invalid.
  void Add(long long shape, const std::string& reason);
  void Check();

 private:
  std::string held;  // the line of the last one found, not written yet
  int count = 0;
};

// Adds `polygon` to `polygons` when it is valid, else to `invalid` with GEOS's
// reason, or for a null polygon (one GEOS could not make) a ring of fewer than
// four points or not closed.
void KeepValidPolygon(const GeosContext& geos, Geometry polygon, long long shape, std::vector<Geometry>& polygons,
                      InvalidPolygons& invalid);

enum class MaskSystemRelation { Same, Unknown, Transform, NoTransformation };

struct MaskSystemAnswer {
  MaskSystemRelation relation = MaskSystemRelation::Same;
  std::string systems;
};

// A mask as GDAL reads it, opened once by the GDAL module (GdalMask) for its
// coordinate system, its polygons (a mask that is not a shapefile) and their
// transformation into the source's system. Each fails, with its message, on
// every failure.
class MaskLayer {
 public:
  virtual ~MaskLayer() = default;
  virtual MaskSystemAnswer CompareSystem(const PointSource& source) = 0;
  virtual void ReadPolygons(const GeosContext& geos, std::vector<Geometry>& polygons) = 0;
  // x and y as GIS order them.
  virtual void Transform(const PointSource& source, const GeosContext& geos, std::vector<Geometry>& polygons) = 0;
};

class ClipMask {
 public:
  ClipMask() = default;
  ClipMask(const ClipMask&) = delete;
  ClipMask& operator=(const ClipMask&) = delete;

  // How the mask's system stands to the source's (see above); `layerName`:
  // the layer of a mask read through GDAL (-clipsrclayer), empty for its one
  // layer of polygons. Unknown is a warning ("The clip mask is in another
  // coordinate system than the input"); it fails, with its message, when GDAL
  // has no transformation or a .prj cannot be read.
  MaskSystemAnswer CompareSystem(const PointSource& source, const std::string& inputName, const std::string& name,
                                 const std::string& layerName);
  // Fails, with its message, when the mask cannot be read, is of no polygon
  // type, holds no polygon, or has a polygon that is not valid. With `into`,
  // the polygons are transformed into that source's system before they are
  // joined (after CompareSystem answered Transform).
  void Read(const std::string& name, const std::string& layerName, const PointSource* into = nullptr);
  double MinX() const { return minX; }
  double MinY() const { return minY; }
  double MaxX() const { return maxX; }
  double MaxY() const { return maxY; }

  enum class Place { Inside, Outside, Crossing };
  // Where a box lies: Crossing when the grid cannot tell.
  Place Locate(double boxMinX, double boxMinY, double boxMaxX, double boxMaxY) const;

  // The pieces of the segment inside the mask, each as x1, y1, x2, y2.
  // Not const: the mask's parts near the box are kept for the next cut.
  void CutSegment(const double xs[2], const double ys[2], std::vector<std::array<double, 4>>& pieces);
  // The part of a closed ring inside the mask; false when it has no area there.
  bool CutPolygon(const std::vector<double>& xs, const std::vector<double>& ys, PolygonParts& parts);

 private:
  void ReadShapes(const std::string& name, std::vector<Geometry>& polygons) const;
  void ReadShape(const SHPObject& shape, int index, std::vector<Geometry>& polygons, InvalidPolygons& invalid) const;
  bool IsValidByParts(const GEOSGeometry* shell, const GEOSPreparedGeometry* preparedShell,
                      const GEOSGeometry* polygon) const;
  void BuildGrid();
  // The mask where it can meet the box: its part in the grid square around the
  // box, or, for a box over several squares, its part in the box itself.
  const GEOSGeometry* MaskNear(double boxMinX, double boxMinY, double boxMaxX, double boxMaxY);
  const GEOSGeometry* SquarePart(int column, int row);
  Geometry PartIn(double left, double bottom, double right, double top) const;
  Geometry Ring(const double* xs, const double* ys, int count) const;

  // The mask as GDAL reads it, made at the first need.
  MaskLayer& GdalLayer(const std::string& name, const std::string& layerName);

  GeosContext geos;
  std::unique_ptr<MaskLayer> gdalLayer;
  Geometry mask{nullptr, DestroyGeometry{nullptr}};
  PreparedGeometry prepared{nullptr, DestroyPrepared{nullptr}};
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  static constexpr int GridSide = 128;
  std::vector<Place> grid;  // row by row from (minX, minY)
  std::vector<Geometry> squareParts;  // the mask in each square, once asked for
  Geometry boxPart{nullptr, DestroyGeometry{nullptr}};
};
