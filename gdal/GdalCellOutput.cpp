// GdalCellOutput: the cell layer's fields, then one feature per cell.
#include "GdalCellOutput.h"

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "CellTable.h"
#include "CellWalk.h"
#include "FieldNames.h"
#include "GdalRunLayer.h"
#include "RunProgress.h"

namespace {

enum Field { InputFid, Points, Area, Weight };

// Longer names are the driver's to shorten, as it does for the input's own.
constexpr size_t MaxNameLength = 63;

// Twice the ring's signed area: negative for a clockwise ring, an outer one.
double TwiceSignedArea(const double* xs, const double* ys, int count) {
  double twice = 0;
  for (int k = 0; k + 1 < count; ++k) {
    twice += (xs[k] - xs[0]) * (ys[k + 1] - ys[0]) - (xs[k + 1] - xs[0]) * (ys[k] - ys[0]);
  }
  return twice;
}

}  // namespace

bool GdalCellOutput::Open(const PointSource& source, const PointSet& points, bool masked) {
  WritingTakesLonger();
  // A shapefile's table is held to one record per shape, as the shapefile writer
  // holds it.
  const std::optional<std::string> tableName = source.TableName();
  if (tableName && !CellTable().OpenInput(source, options.inputName, points.recordCount)) return false;
  if (!attributes.Open(source, options.inputName, options.inputLayer)) return false;
  if (!deleted.Open(tableName.value_or(""), attributes.Layer())) return false;
  OGRFeatureDefnH inputFields = attributes.Fields();
  std::vector<std::string> inputNames;
  for (int field = 0; field < OGR_FD_GetFieldCount(inputFields); ++field) {
    inputNames.push_back(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(inputFields, field)));
  }
  const std::vector<std::string> ownNames(std::begin(CellFieldNames), std::end(CellFieldNames));
  const auto name = [&](Field field) {
    return FreeFieldName(ownNames[field], ownNames, inputNames, MaxNameLength);
  };
  std::vector<FieldDefinition> fields = {{name(InputFid), OFTInteger, 10, 0},
                                         {name(Points), OFTInteger, 10, 0},
                                         {name(Area), OFTReal, 0, 0},
                                         {name(Weight), OFTReal, 0, 0}};
  return OpenRunLayer(options, source, masked ? wkbMultiPolygon : wkbPolygon, std::move(fields), inputFields, output);
}

bool GdalCellOutput::Write(const PointSet& points, ClipMask* mask) {
  std::vector<VertexRun> runs;
  const auto writeCell = [&](const CellValues& cell, const CellShape& shape) {
    OGRFeatureH record = deleted.IsDeleted(cell.record) ? deleted.Read(cell.record) : attributes.Fetch(cell.record);
    if (record == nullptr || !output.CopyFields(record)) return false;
    output.SetInteger(InputFid, cell.record);
    output.SetInteger(Points, cell.points);
    output.SetReal(Area, cell.area);
    output.SetReal(Weight, cell.weight);
    runs.clear();
    if (shape.cut == nullptr) {
      runs.push_back({shape.xs.data(), shape.ys.data(), static_cast<int>(shape.xs.size())});
    } else {
      const PolygonParts& parts = *shape.cut;
      for (size_t part = 0; part < parts.partStarts.size(); ++part) {
        const int start = parts.partStarts[part];
        const int end = part + 1 < parts.partStarts.size() ? parts.partStarts[part + 1]
                                                          : static_cast<int>(parts.xs.size());
        const double* xs = parts.xs.data() + start;
        const double* ys = parts.ys.data() + start;
        runs.push_back({xs, ys, end - start, TwiceSignedArea(xs, ys, end - start) < 0});
      }
    }
    return output.Write(runs.data(), static_cast<int>(runs.size()));
  };
  return WalkCells(diagram, points, mask, options.debugMode, writeCell, rings) && output.Complete();
}
