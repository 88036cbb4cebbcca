// HelpText: the help lines, one flushed line each, like every other text.
#include "HelpText.h"

#include "CmdLine.h"
#include "Console.h"

// Recognises a request for help and prints the fixed help text. Either spelling is enough, and the
// two functions are independent: the test prints nothing, and the writer neither checks the
// switches nor ends the run.
bool AsksForHelp(const CmdLine& switches) {
  return switches.Has("-h") || switches.Has("--help");
}

void WriteHelp() {
  // One entry is one printed line, and an empty string is a blank one. Continuation lines of a
  // switch start at 17 spaces to stay under its description. In the -sf example, 10 percent of
  // width 100 is 10 and of height 50 is 5, added on both sides, so bounds and results must be
  // edited together.
  const char* const lines[] = {
      "cellquill: the Voronoi diagram of a point shapefile, as a shapefile of its edges.",
      "",
      "Usage: cellquill -i input.shp [-o output.shp] [-sf percent] [-debug]",
      "       cellquill -v",
      "       cellquill -h | --help",
      "",
      "  -i input.shp   the input: an ESRI shapefile of type Point (required).",
      "  -o output.shp  the output (default voronoi.shp). Its .shx and .dbf go",
      "                 beside it; files of those names are replaced.",
      "  -sf percent    widen the input's bounds on every side by this share of",
      "                 their width and height (0 to 100, default 0) before the",
      "                 edges are clipped to them: -sf 10 on bounds 0..100 by 0..50",
      "                 clips to -10..110 by -5..55.",
      "  -debug         print the input's header, every record, the margins and",
      "                 every edge on standard output.",
      "  -v             print the version text and stop.",
      "  -h, --help     print this help and stop.",
      "",
      "Output: one two-vertex line (shape type Arc) per Voronoi edge, clipped to",
      "the widened bounds, and a table with the fields ID (0, 1, 2, ...) and",
      "COMMENT (\"No Comment\"). The input's .prj, if any, is copied beside it.",
      "",
      "Exit status: 0 when the output was written (warnings may have been",
      "printed) and for this help; 1 for the usage and version texts and for",
      "every error. Errors and warnings go to standard error; the manual page",
      "cellquill(1) lists them all.",
      "",
      "Example:",
      "  cellquill -sf 5 -i points.shp -o edges.shp",
  };
  // The loop takes its length from the array, so adding a line needs no count changed.
  for (const char* line : lines) OutputLine(line);
}
