// cellquill: the Voronoi edges of a point shapefile, written as an Arc shapefile.
//
// The run: read the switches (usage text when there is none, the help for "-h"
// or "--help", version text for "-v"), then the input phase (PointIntake) and
// the output phase (EdgeOutput). Exit status 0 for a finished run and the help,
// 1 for the usage and version texts and for every failure; running out of memory
// anywhere ends with its message and 1.
// Closed standard descriptors are opened on /dev/null first (StandardStreams).
// Everything the run holds is released by RunValues on every path, then the
// switch table and the generator go, in that order.
#include <cstdint>
#include <new>
#include <string>

#include "CmdLine.h"
#include "Console.h"
#include "EdgeOutput.h"
#include "HelpText.h"
#include "PointIntake.h"
#include "RunValues.h"
#include "StandardStreams.h"
#include "VoronoiSweep.h"

namespace {

void WriteUsage() {
  ErrorLine("Usage: cellquill [-v|-debug|-sf percent] input.shp output.shp");
  ErrorLine("\t-debug: Print additional information during processing.");
  ErrorLine("\t-v for Version Info");
  ErrorLine("\t-sf percent: Specify a \"margin\" (in percent of the shapefile's bounds) ");
  ErrorLine("\t\tfor the diagram to use, otherwise the diagram won't exceed the ");
  ErrorLine("\t\tdimensions of the shapefile, which might not be desirable.");
}

void WriteVersion() {
  OutputLine("\n *** cellquill 0.91a, 16.07.2005 ***");
  OutputLine("Utitility to generate a Voronoi diagram of a point shape (ESRI(tm) shapefile).");
  OutputLine("cellquill by the cellquill developers, on shapefiles read and written by shapelib.");
  OutputLine("Sweep-line generator VoronoiSweep: cellquill's own implementation");
  OutputLine("\tof Fortune's algorithm on 32-bit floats.");
  OutputLine("Switch table CmdLine: cellquill's own reader of switches");
  OutputLine("\tand the words that follow them.");
}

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

// False when the run ends here (version, no input name).
bool ReadSwitches(const CmdLine& switches, RunValues& run) {
  if (switches.Has("-v")) {
    WriteVersion();
    return false;
  }
  run.debugMode = switches.Has("-debug");
  if (switches.Has("-sf")) {
    const int64_t percent = ReadInteger(switches.GetOr("-sf", 0));
    if (percent < 0 || percent > 100) {
      ErrorLine("Wrong value for -sf. Will use '0'!");
    } else {
      run.marginPercent = static_cast<int32_t>(percent);
    }
  }
  if (switches.Has("-o")) run.outputName = switches.GetOr("-o", 0);
  try {
    run.inputName = switches.Get("-i", 0);
  } catch (int) {
    ErrorLine("Input file name is missing. Can't proceed!");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  OpenClosedStandardStreams();
  SetUpConsole();
  try {
    VoronoiSweep generator;
    CmdLine switches;
    RunValues run;
    if (switches.Parse(argc, argv) < 1) {
      WriteUsage();
      return 1;
    }
    // Asked for before anything else, so that help is had with any other switch.
    if (AsksForHelp(switches)) {
      WriteHelp();
      return 0;
    }
    const bool finished =
        ReadSwitches(switches, run) && ReadPoints(run) && WriteEdges(generator, run);
    return finished ? 0 : 1;
  } catch (const std::bad_alloc&) {
    ErrorLine("Fatal error! Out of memory!");
    return 1;
  }
}
