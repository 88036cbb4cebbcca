// Options: the switches read into a value.
#include "Options.h"

#include <strings.h>

#include <algorithm>
#include <iterator>

#include "CmdLine.h"
#include "Messages.h"
#include "ToolTexts.h"

namespace {

// Reads a decimal integer as the margin percentage does: leading white space, an
// optional sign, digits up to the first other character; no digits read as 0.
// A value beyond 32 bits saturates, so it counts as out of range.
int64_t ReadInteger(const std::string& text) {
  constexpr int64_t Saturation = int64_t{1} << 32;
  size_t i = text.find_first_not_of(" \t\n\v\f\r");
  if (i == std::string::npos) return 0;
  const bool negative = text[i] == '-';
  if (text[i] == '-' || text[i] == '+') ++i;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < Saturation) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// Every switch the tool reads; any other word starting a switch is a typo that
// would otherwise change the run without a word ("-cell" writes edges).
constexpr const char* KnownSwitches[] = {
    "-i",         "-o",       "-sf",    "-debug",  "-fid",       "-cells",    "-clip",     "-f",
    "-index",     "-progress", "-l",    "-clipsrclayer", "-nln", "-update", "-overwrite", "-neighbours",
    "-delaunay",  "-exact",   "-tile",  "-halo",   "-workers",  "-tileindex",   "-v",        "--version", "-h",
    "--help",
};

bool IsKnownSwitch(const std::string& name) {
  return std::any_of(std::begin(KnownSwitches), std::end(KnownSwitches),
                     [&](const char* known) { return name == known; });
}

// The extension of the file's own name (not a folder's), without its dot; a
// name whose only dot starts it has none, as the shapefile writer has it.
std::string ExtensionOf(const std::string& name) {
  const size_t fileStart = name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1;
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot <= fileStart) return "";
  return name.substr(dot + 1);
}

// The driver the output's name says, the shapefile's included; empty when it says none.
std::string DriverOfName(const std::string& outputName) {
  if (strcasecmp(ExtensionOf(outputName).c_str(), "shp") == 0) return "ESRI Shapefile";
  return OutputFormatOfName(outputName);
}

// -tile, -halo and -workers: values checked, and the cells asked for, or the
// edges with -fid and -exact.
void ReadTiling(const CmdLine& switches, Options& options) {
  if (switches.Has("-tile") && !ParseTileWindow(switches.GetOr("-tile", 0), options.tile))
    Fail(Message::WrongTile, switches.GetOr("-tile", 0));
  if (switches.Has("-halo")) {
    const std::string text = switches.GetOr("-halo", 0);
    if (!switches.Has("-tile") || !ParseHalo(text, options.tile.halo))
      Fail(Message::WrongHalo, switches.Has("-tile") ? text : text + " (without -tile)");
  }
  if (switches.Has("-workers")) {
    const std::string text = switches.GetOr("-workers", 0);
    const int64_t workers = ReadInteger(text);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || workers < 1 || workers > 256 ||
        switches.Has("-tile")) {
      Fail(Message::WrongWorkers, switches.Has("-tile") ? text + " (a tile is one worker's)" : text);
    }
    options.workers = static_cast<int32_t>(workers);
  }
  // Edges cut among tiles or threads are owned by their first point and must
  // come out the same in every run that computes them: they need their sites'
  // records and the ends those sites alone fix.
  const bool ownedEdges = !options.cells && !options.delaunay && !options.neighboursAlone &&
                          options.withSiteRecords && options.exactVertices;
  for (const char* name : {"-tile", "-halo", "-workers"}) {
    if (switches.Has(name) && !options.cells && !ownedEdges) Fail(Message::TilesForCellsOrOwnedEdges, name);
  }
  if (!switches.Has("-tileindex")) return;
  options.tileIndexName = switches.GetOr("-tileindex", 0);
  if (options.tileIndexName.empty()) Fail(Message::WrongTileIndex, "no name");
  if (!switches.Has("-tile")) {
    for (const char* name : {"-o", "-f", "-workers", "-clip", "-neighbours"}) {
      if (switches.Has(name)) Fail(Message::WrongTileIndex, std::string(name) + " given");
    }
  }
}

}  // namespace

std::string OutputFormatOfName(const std::string& outputName) {
  const std::string extension = ExtensionOf(outputName);
  for (const ClaimedExtension& claimed : kClaimedExtensions) {
    if (strcasecmp(extension.c_str(), claimed.extension) == 0) return claimed.driver;
  }
  return "";
}

std::optional<Options> ReadOptions(const CmdLine& switches) {
  for (const std::string& name : switches.Names()) {
    if (!IsKnownSwitch(name)) Report(Message::UnknownSwitch, name);
  }
  if (switches.Has("-v")) {
    WriteVersion();
    return std::nullopt;
  }
  Options options;
  options.debugMode = switches.Has("-debug");
  options.withSiteRecords = switches.Has("-fid");
  options.exactVertices = switches.Has("-exact");
  options.cells = switches.Has("-cells");
  if (switches.Has("-clip")) options.clipName = switches.GetOr("-clip", 0);
  if (switches.Has("-sf") && switches.Has("-clip")) {
    // The mask's own bounds are the rectangle: a margin around them cuts nothing.
    Report(Message::MarginWithMask);
  } else if (switches.Has("-sf")) {
    const int64_t percent = ReadInteger(switches.GetOr("-sf", 0));
    if (percent < 0 || percent > 100) {
      Report(Message::WrongMargin);
    } else {
      options.marginPercent = static_cast<int32_t>(percent);
    }
  }
  if (switches.Has("-o")) options.outputName = switches.GetOr("-o", 0);
  if (!switches.Has("-i")) {
    Fail(Message::InputNameMissing);
  }
  options.inputName = switches.GetOr("-i", 0);
  if (switches.Has("-f")) {
    options.outputFormat = switches.GetOr("-f", 0);
    if (options.outputFormat.empty()) {
      Fail(Message::FormatNameMissing);
    }
    const std::string named = DriverOfName(options.outputName);
    if (!named.empty() && strcasecmp(named.c_str(), options.outputFormat.c_str()) != 0) {
      Fail(Message::NameOfOtherFormat, options.outputName + " is " + named + ", -f asks " + options.outputFormat);
    }
  } else {
    options.outputFormat = OutputFormatOfName(options.outputName);
  }
  options.spatialIndex = switches.Has("-index");
  options.showProgress = switches.Has("-progress");
  options.inputLayer = switches.GetOr("-l", 0);
  options.clipLayer = switches.GetOr("-clipsrclayer", 0);
  options.outputLayer = switches.GetOr("-nln", 0);
  options.update = switches.Has("-update");
  options.overwrite = switches.Has("-overwrite");
  if (switches.Has("-neighbours")) {
    options.neighboursName = switches.GetOr("-neighbours", 0);
    if (options.neighboursName.empty()) {
      Fail(Message::NeighboursNameMissing);
    }
  }
  options.delaunay = switches.Has("-delaunay");
  options.neighboursAlone = !options.neighboursName.empty() && !switches.Has("-o") && !switches.Has("-f") &&
                            !options.cells && !options.delaunay;
  if (options.delaunay && options.cells) {
    Fail(Message::CellsOrTriangles);
  }
  ReadTiling(switches, options);
  return options;
}

bool IsGdalOutput(const Options& options) {
  return !options.outputFormat.empty() && strcasecmp(options.outputFormat.c_str(), "ESRI Shapefile") != 0;
}
