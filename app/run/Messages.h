// Messages: every line the tool writes to tell the user of a failure or of a
// change to what it was asked, in one table.
//
// A message is an error (the run stops with status 1, nothing written) or a
// warning (the run goes on). An error is thrown where it is found (Fail) and
// written once where the run ends; a warning is written where it is found
// (Report). Its text holds at most one "{}", where the value given goes: a name
// or a number. The manual page lists each text;
// its test and the whole-run fuzz target read this table, so no message can be
// added without both knowing it.
#pragma once

#include <sstream>
#include <string>

#include "Console.h"

enum class Message {
  InputNameMissing,
  WrongMargin,
  UnableToOpen,
  OnlyPoints,
  InvalidBounds,
  UnreadableShape,
  SeveralVertices,
  SkippedNoPoint,
  SkippedInvalidCoordinates,
  OutOfMemory,
  OutputNameFallback,
  WouldOverwriteInput,
  CantCreateTable,
  CantAddField,
  CantWriteShape,
  CantWriteId,
  CantWriteTable,
  MergedPoints,
  MergedDistinctPoints,
  UnreadableInputTable,
  InputTableCount,
  CantWriteRecord,
  PointsWithoutCell,
  MaskNotPolygons,
  UnreadableMaskShape,
  InvalidMaskShape,
  EmptyMask,
  MarginWithMask,
  MaskInOtherSystem,
  CantCut,
  FormatNameMissing,
  UnknownFormat,
  NoSpatialIndex,
  NoPointLayer,
  MixedGeometry,
  CantWriteOutput,
  NotOneFile,
  OutputNameDefault,
  AttributesNotCopied,
  NoGdalModule,
  OutputInUse,
  OutputHasLog,
  InvalidMaskShapes,
  UnknownSwitch,
  NameOfOtherFormat,
  NoSuchLayer,
  SeveralLayers,
  FidsDontFit,
  OutputHoldsOtherLayers,
  MaskTransformed,
  NoMaskTransformation,
  GeographicInput,
  SpreadBeyondFloats,
  NeighboursNameMissing,
  NeighboursFormat,
  NeighboursAreOutput,
  CantWriteNeighbours,
  CellsOrTriangles,
  WrongTile,
  WrongHalo,
  WrongWorkers,
  TilesForCellsOrOwnedEdges,
  CellsNotFinal,
  WrongTileIndex,
  TileIndexUnusable,
  CantWriteTileIndex,
};

enum class Severity { Error, Warning };

struct MessageEntry {
  Message message;
  Severity severity;
  const char* text;
};

// The whole table, in the order of the enumeration.
inline constexpr MessageEntry kMessages[] = {
    {Message::InputNameMissing, Severity::Error, "Input file name is missing. Can't proceed!"},
    {Message::WrongMargin, Severity::Warning, "Wrong value for -sf. Will use '0'!"},
    {Message::UnableToOpen, Severity::Error, "Unable to open: {}"},
    {Message::OnlyPoints, Severity::Error, "Only Point Shapes are supported!"},
    {Message::InvalidBounds, Severity::Error, "Invalid bounds in input file!"},
    {Message::UnreadableShape, Severity::Error, "Unable to read shape {}!"},
    {Message::SeveralVertices, Severity::Error,
     "Something's ain't right! Points don't have more than one vertice!"},
    {Message::SkippedNoPoint, Severity::Warning, "Skipping Node No. {} (no Point!)."},
    {Message::SkippedInvalidCoordinates, Severity::Warning,
     "Skipping Node No. {} (invalid coordinates!)."},
    {Message::OutOfMemory, Severity::Error, "Fatal error! Out of memory!"},
    {Message::OutputNameFallback, Severity::Warning,
     "Output File has wrong format! Will use 'voronoi.shp' instead!"},
    {Message::WouldOverwriteInput, Severity::Error, "Output would overwrite the input! Can't proceed!"},
    {Message::CantCreateTable, Severity::Error, "Can't create DBF-File!"},
    {Message::CantAddField, Severity::Error, "Can't add field to DBF-File!"},
    {Message::CantWriteShape, Severity::Error, "Couldn't write shape to output file!"},
    {Message::CantWriteId, Severity::Error, "Couldn't write ID to DBF!"},
    {Message::CantWriteTable, Severity::Error, "Couldn't write DBF-File!"},
    {Message::MergedPoints, Severity::Warning, "Merged {} coincident points."},
    {Message::MergedDistinctPoints, Severity::Warning,
     "Merged {} distinct points that fall on one 32-bit float position with another point."},
    {Message::UnreadableInputTable, Severity::Error, "Unable to read the input's table: {}"},
    {Message::InputTableCount, Severity::Error,
     "The input's table doesn't hold one record per shape: {}"},
    {Message::CantWriteRecord, Severity::Error, "Couldn't write record to DBF!"},
    {Message::PointsWithoutCell, Severity::Warning,
     "No cell inside the clip area for {} points."},
    {Message::MaskNotPolygons, Severity::Error, "The clip mask is not of a polygon type: {}"},
    {Message::UnreadableMaskShape, Severity::Error, "Unable to read shape {} of the clip mask!"},
    {Message::InvalidMaskShape, Severity::Error, "Invalid polygon in the clip mask: shape {}"},
    {Message::EmptyMask, Severity::Error, "The clip mask holds no polygon: {}"},
    {Message::MarginWithMask, Severity::Warning, "-sf has no meaning with -clip. Will use the mask's bounds!"},
    {Message::MaskInOtherSystem, Severity::Warning,
     "The clip mask is in another coordinate system than the input: {}"},
    {Message::CantCut, Severity::Error, "Unable to cut the output by the clip mask!"},
    {Message::FormatNameMissing, Severity::Error, "Output format name is missing after -f. Can't proceed!"},
    {Message::UnknownFormat, Severity::Error, "Unknown output format: {}"},
    {Message::NoSpatialIndex, Severity::Warning, "The format {} has no spatial index; -index is ignored."},
    {Message::NoPointLayer, Severity::Error, "No layer of points in: {}"},
    {Message::MixedGeometry, Severity::Error, "Points and other geometries mixed in: {}"},
    {Message::CantWriteOutput, Severity::Error, "Couldn't write output: {}"},
    {Message::NotOneFile, Severity::Error, "The format {} writes more than one file!"},
    {Message::OutputNameDefault, Severity::Warning, "Output File name is missing! Will use '{}' instead!"},
    {Message::AttributesNotCopied, Severity::Warning,
     "The cells' shapefile gets no attributes from a source read through GDAL; -f writes them: {}"},
    {Message::NoGdalModule, Severity::Error, "Unable to load the GDAL module: {}"},
    {Message::OutputInUse, Severity::Error, "The output is open in another program: {}"},
    {Message::OutputHasLog, Severity::Error,
     "The output has an unfinished SQLite log; open and close it in a GIS, or use -overwrite: {}"},
    {Message::InvalidMaskShapes, Severity::Error,
     "{} polygons of the clip mask are invalid; ogr2ogr -makevalid can repair them."},
    {Message::UnknownSwitch, Severity::Warning, "Unknown switch {} is ignored."},
    {Message::NameOfOtherFormat, Severity::Error, "The output's name says another format than -f: {}"},
    {Message::NoSuchLayer, Severity::Error, "No layer of that name: {}"},
    {Message::SeveralLayers, Severity::Error, "Several layers fit; name one with {}"},
    {Message::FidsDontFit, Severity::Error,
     "Feature ids the FID fields cannot hold (0 to 2147483647, each once) in: {}"},
    {Message::OutputHoldsOtherLayers, Severity::Error,
     "The output holds other layers, kept unless asked: {}; -update adds this one beside them, -overwrite replaces "
     "the whole file"},
    {Message::MaskTransformed, Severity::Warning,
     "The clip mask is transformed from its coordinate system into the input's: {}"},
    {Message::NoMaskTransformation, Severity::Error,
     "No transformation from the clip mask's coordinate system to the input's: {}"},
    {Message::GeographicInput, Severity::Warning,
     "The input is in longitude and latitude; distances, AREA and the cells are planar in degrees. Project it first: "
     "{}"},
    {Message::SpreadBeyondFloats, Severity::Error,
     "Points too far apart for 32-bit floats; the farthest are records {}. Can't proceed!"},
    {Message::NeighboursNameMissing, Severity::Error, "Neighbours file name is missing after -neighbours. Can't proceed!"},
    {Message::NeighboursFormat, Severity::Error, "The neighbours file must end in .gal or .gwt: {}"},
    {Message::NeighboursAreOutput, Severity::Error, "The neighbours file would replace the output: {}"},
    {Message::CantWriteNeighbours, Severity::Error, "Couldn't write the neighbours file: {}"},
    {Message::CellsOrTriangles, Severity::Error, "-cells and -delaunay write different shapes; choose one. Can't proceed!"},
    {Message::WrongTile, Severity::Error, "-tile takes minX,minY,maxX,maxY, each min below its max: {}"},
    {Message::WrongHalo, Severity::Error, "-halo takes a finite distance, 0 or more, beside -tile: {}"},
    {Message::WrongWorkers, Severity::Error, "-workers takes a whole number from 1 to 256: {}"},
    {Message::TilesForCellsOrOwnedEdges, Severity::Error,
     "{} computes the cells, or the edges with -fid and -exact. Can't proceed!"},
    {Message::CellsNotFinal, Severity::Error, "Cells not final, the halo is too small; nothing written: {}"},
    {Message::WrongTileIndex, Severity::Error,
     "-tileindex takes a file name; without -tile it writes that index alone: {}. Can't proceed!"},
    {Message::TileIndexUnusable, Severity::Error, "The tile index can't serve this input: {}"},
    {Message::CantWriteTileIndex, Severity::Error, "Couldn't write the tile index: {}"},
};

inline constexpr size_t kMessageCount = sizeof kMessages / sizeof kMessages[0];

constexpr bool IsInEnumerationOrder() {
  for (size_t i = 0; i < kMessageCount; ++i) {
    if (static_cast<size_t>(kMessages[i].message) != i) return false;
  }
  return true;
}
static_assert(IsInEnumerationOrder(), "a message's entry must sit at its enumerator's place");

constexpr const MessageEntry& EntryOf(Message message) {
  return kMessages[static_cast<size_t>(message)];
}

// The text of a message, with `value` in place of "{}" when it has one.
std::string MessageText(Message message);
template <typename Value>
std::string MessageText(Message message, const Value& value) {
  const std::string text = EntryOf(message).text;
  const size_t place = text.find("{}");
  std::ostringstream line;
  line << text.substr(0, place) << value << text.substr(place + 2);
  return line.str();
}

// A warning, or a note the run goes on after: its line is written at once.
void Report(Message message);
template <typename Value>
void Report(Message message, const Value& value) {
  ErrorLine(MessageText(message, value));
}

// An error, on its one way from where it is found to the user: thrown with its
// line, it unwinds the run, each owner releasing what it holds (staged files
// removed, datasets closed), and RunTool writes the line once, last, and ends
// with status 1. Memory running out anywhere (std::bad_alloc) takes the same
// way to "Fatal error! Out of memory!".
struct RunFailure {
  Message message;
  std::string line;
};

[[noreturn]] void Fail(Message message);
template <typename Value>
[[noreturn]] void Fail(Message message, const Value& value) {
  throw RunFailure{message, MessageText(message, value)};
}
