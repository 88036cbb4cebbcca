// cellquill: the Voronoi diagram of a point layer (an ESRI shapefile or any GDAL
// source), written as its edges or, with -cells, its cells, clipped to the
// widened bounds or a -clip mask, as a shapefile or, with -f, any GDAL format.
//
// Closed standard descriptors are opened on /dev/null first (StandardStreams),
// the console is set up, and the run goes as Run.h says.
#include "Console.h"
#include "Run.h"
#include "StandardStreams.h"

int main(int argc, char* argv[]) {
  OpenClosedStandardStreams();
  SetUpConsole();
  return RunTool(argc, argv);
}
