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

// Each value is used both as an index into CellFieldNames and as the field's position in the
// output, so this order, the order of those names and the list built in Open must change together.
enum Field { InputFid, Points, Area, Weight };

// Longer names are the driver's to shorten, as it does for the input's own.
constexpr size_t MaxNameLength = 63;

}  // namespace

void GdalCellOutput::Open(const PointSource& source, const PointSet& points, bool masked) {
  WritingTakesLonger();
  // A shapefile's table is held to one record per shape, as the shapefile writer
  // holds it.
  const std::optional<std::string> tableName = source.TableName();
  if (tableName) CellTable().OpenInput(source, options.inputName, points.recordCount);
  attributes.Open(source, options.inputName, options.inputLayer);
  // Comes after attributes.Open because it needs the layer opened there. DeletedRecords keeps that
  // layer's field definitions without owning them, so attributes must stay open while records are
  // read.
  deleted.Open(tableName.value_or(""), attributes.Layer());
  OGRFeatureDefnH inputFields = attributes.Fields();
  std::vector<std::string> inputNames;
  for (int field = 0; field < OGR_FD_GetFieldCount(inputFields); ++field) {
    inputNames.push_back(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(inputFields, field)));
  }
  const std::vector<std::string> ownNames(std::begin(CellFieldNames), std::end(CellFieldNames));
  // Each name is checked against the tool's four names as well as the input's.
  const auto name = [&](Field field) {
    return FreeFieldName(ownNames[field], ownNames, inputNames, MaxNameLength);
  };
  // Listed in the order of the Field enum, since Write sets values by those positions.
  std::vector<FieldDefinition> fields = {{name(InputFid), OFTInteger, 10, 0},
                                         {name(Points), OFTInteger, 10, 0},
                                         {name(Area), OFTReal, 0, 0},
                                         {name(Weight), OFTReal, 0, 0}};
  OpenRunLayer(options, source, masked ? wkbMultiPolygon : wkbPolygon, std::move(fields), inputFields, output);
}

void GdalCellOutput::Write(const PointSet& points, ClipMask* mask) {
  // Kept outside the callback so that its storage is reused from cell to cell.
  std::vector<VertexRun> runs;
  const auto writeCell = [&](const CellValues& cell, const CellShape& shape) {
    // The feature is used at once by CopyFields, as the next deleted record read replaces it.
    OGRFeatureH record = deleted.IsDeleted(cell.record) ? deleted.Read(cell.record) : attributes.Fetch(cell.record);
    output.CopyFields(record);
    output.SetInteger(InputFid, cell.record);
    output.SetInteger(Points, cell.points);
    output.SetReal(Area, cell.area);
    output.SetReal(Weight, cell.weight);
    runs.clear();
    // An uncut cell is a single run over the shape's own vertices, while a cut one gives the runs
    // of its rings. The runs of an uncut cell hold pointers, not copies, so they must be written
    // before this callback returns.
    if (shape.cut == nullptr) {
      runs.push_back({shape.xs.data(), shape.ys.data(), static_cast<int>(shape.xs.size())});
    } else {
      AddRingRuns(*shape.cut, runs);
    }
    output.Write(runs.data(), static_cast<int>(runs.size()));
  };
  WalkCells(diagram, points, mask, options.debugMode, writeCell, rings);
  // Reached only once the walk has returned, so an exception thrown by any cell leaves the output
  // uncompleted.
  output.Complete();
}
