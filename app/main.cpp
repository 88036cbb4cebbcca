// cellquill: the Voronoi edges of a point shapefile, written as an Arc shapefile.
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
