// ToolTexts: one flushed line each, like every other text.
#include "ToolTexts.h"

#include "CellquillVersion.h"
#include "CmdLine.h"
#include "Console.h"

// Returns nothing and ends nothing: the caller picks the exit status, which is 1 for this text.
// Going through ErrorLine keeps standard output empty, so a pipe reading the run's output never
// receives the usage text as data.
void WriteUsage() {
  ErrorLine("Usage: cellquill [-v|-debug|-sf percent] input.shp output.shp");
  // The indent is a tab inside the text, while the help aligns with spaces. One tab starts a
  // switch and two tabs carry its description on, so a line added here needs the same tabs to line
  // up with its neighbours.
  ErrorLine("\t-debug: Print additional information during processing.");
  ErrorLine("\t-v for Version Info");
  // One sentence runs over this call and the next two. Each call ends its own line, so the breaks
  // are fixed in the text and do not follow the terminal's width. The space before the closing
  // quote is printed too, so trimming it changes the output's bytes.
  ErrorLine("\t-sf percent: Specify a \"margin\" (in percent of the shapefile's bounds) ");
  ErrorLine("\t\tfor the diagram to use, otherwise the diagram won't exceed the ");
  ErrorLine("\t\tdimensions of the shapefile, which might not be desirable.");
}

// Serves both "-v" and "--version", whose texts are therefore the same. The two differ in exit
// status, 1 against 0, and that choice stays with the caller because nothing is returned here.
void WriteVersion() {
  // The newline and the macro are joined by the compiler as adjacent string literals, so
  // CELLQUILL_VERSION_LINE must expand to a string literal; a pointer variable or a function call
  // in its place would not compile. The leading newline makes this one call print an empty line
  // first, so a script that wants the version must read the second line of the output, not the
  // first.
  OutputLine("\n" CELLQUILL_VERSION_LINE);
  OutputLine("Utitility to generate a Voronoi diagram of a point shape (ESRI(tm) shapefile).");
  OutputLine("cellquill by the cellquill developers, on shapefiles read and written by shapelib.");
  // This sentence and the one about the switch table each take two calls, the second starting with
  // a tab to show that it carries on. Keep each pair together and in order when editing.
  OutputLine("Sweep-line generator VoronoiSweep: cellquill's own implementation");
  OutputLine("\tof Fortune's algorithm on 32-bit floats.");
  OutputLine("Switch table CmdLine: cellquill's own reader of switches");
  OutputLine("\tand the words that follow them.");
}

// Either spelling is enough, and the second is looked up only when the first is absent. The
// switches are just read, so the answer does not depend on when this is asked; the help comes
// before everything else because the caller asks this first.
bool AsksForHelp(const CmdLine& switches) {
  return switches.Has("-h") || switches.Has("--help");
}

// "-v" does not count here, so the caller has to test it separately. With both "-h" and
// "--version" given, this and AsksForHelp are both true, and the order in which the caller asks
// decides which text is written.
bool AsksForVersion(const CmdLine& switches) { return switches.Has("--version"); }

// The text is a table with one element per printed line, so changing the help means editing
// strings and never the printing. Nothing is derived from the code that reads the switches: a
// changed default, extension or exit status has to be changed here by hand as well.
void WriteHelp() {
  // Every element needs its comma: without it the compiler joins two neighbouring literals and two
  // help lines print as one, with no error. An empty string stands for a blank line. Switches
  // start after 2 spaces and descriptions at 17; a longer heading is followed by two spaces and
  // its text, and the next lines return to 17. The -sf example takes the share of each axis on
  // each side: 10 % of width 100 is 10, giving -10..110, and 10 % of height 50 is 5, giving
  // -5..55.
  const char* const lines[] = {
      "cellquill: the Voronoi diagram of a point shapefile, as a shapefile of its edges.",
      "",
      "Usage: cellquill -i input.shp [-o output.shp] [-sf percent | -clip mask.shp]",
      "                 [-fid] [-exact] [-cells | -delaunay] [-neighbours weights.gal]",
      "                 [-debug] [-f format [-index]] [-progress]",
      "       cellquill -v | --version",
      "       cellquill -h | --help",
      "",
      "  -i input.shp   the input: an ESRI shapefile of type Point (required), or",
      "                 any other file GDAL reads as vector data (GeoPackage,",
      "                 GeoJSON, ...), of which the one point layer is read.",
      "  -o output.shp  the output (default voronoi.shp). Its .shx and .dbf go",
      "                 beside it; files of those names are replaced.",
      "  -sf percent    widen the input's bounds on every side by this share of",
      "                 their width and height (0 to 100, default 0) before the",
      "                 edges are clipped to them: -sf 10 on bounds 0..100 by 0..50",
      "                 clips to -10..110 by -5..55.",
      "  -fid           add LEFT_FID and RIGHT_FID to the table: the input record",
      "                 numbers (from 0; of a GDAL layer, the features' own FIDs)",
      "                 of the points left and right of each edge, walking",
      "                 from its first vertex to its second. Of an edge of",
      "                 length 0, LEFT_FID is the smaller; of coincident points,",
      "                 merged into one, the number is the group's lowest.",
      "  -exact         end every edge at the exact circumcentre of its three",
      "                 points, or where it leaves the rectangle at the exact",
      "                 crossing of its two points' bisector, each rounded to",
      "                 float once: within 2 float steps of the exact diagram",
      "                 (cells are always made so). Without it, ends follow the",
      "                 float bisectors, within some hundred float steps.",
      "  -cells         write each point's Voronoi cell as a polygon instead of the",
      "                 edges: one per distinct point with area inside the clip",
      "                 rectangle, in record order, with the fields INPUT_FID (its",
      "                 record), POINTS (how many points share its place), AREA,",
      "                 WEIGHT (its share of the total area) and every field of the",
      "                 input's .dbf; the input's .cpg is copied too. With -f,",
      "                 the fields of a GDAL source's layer are copied too.",
      "  -delaunay      write the Delaunay triangles as polygons instead of the",
      "                 edges, with POINTA, POINTB, POINTC (the records of the",
      "                 three points, counter-clockwise from the lowest) and",
      "                 AREA. Four or more points on one circle are cut into a",
      "                 fan from the lowest record. With -clip, cut to the mask.",
      "  -neighbours weights.gal  write the pairs of points whose cells share an",
      "                 edge of positive length inside the clip area (not only",
      "                 a vertex) as a GAL file, or with .gwt as a GWT file",
      "                 weighted by the shared edge's length; ids are the",
      "                 records; coincident points neighbour each other and",
      "                 share the place's neighbours. Without -o, -f, -cells",
      "                 and -delaunay it is the only output.",
      "  -tile minX,minY,maxX,maxY  with -cells, the cells of the points in",
      "                 this window only (min <= x < max), computed from those",
      "                 within -halo of it in the whole input's frame; a cell",
      "                 that is not final stops the run (status 1), its record named.",
      "                 With -fid and -exact instead, the edges whose lower FID",
      "                 the window owns, in the order the tile's sweep meets them.",
      "  -halo distance with -tile, how far beyond it points are read (default 0).",
      "  -workers n     with -cells, compute strips of the points on n threads;",
      "                 the output is the single run's, byte for byte. With -fid",
      "                 and -exact, the single run's edges by lower FID, then the other.",
      "  -tileindex name  without -tile, only write an index of a plain Point",
      "                 shapefile: its points' bounds, hull and outline and its",
      "                 points sorted into a grid. With -tile, read the tile's",
      "                 points from it instead of the whole input; an index of",
      "                 another state of the input is refused.",
      "  -clip mask.shp cut the edges or cells to the polygons of a Polygon",
      "                 shapefile, or of the one polygon layer of any other",
      "                 file GDAL reads as vector data (their union, holes",
      "                 kept), instead of the rectangle: every piece of an edge",
      "                 inside it is a shape, and a cell's AREA and WEIGHT are",
      "                 those of its cut part. Points outside it still shape the",
      "                 cells inside; -sf is ignored.",
      "  -f format      write the output with this GDAL vector driver instead, to",
      "                 the -o name as given (default voronoi with the driver's",
      "                 extension), one layer named after the file. Tested: GPKG,",
      "                 FlatGeobuf, GeoJSON and CSV (geometry as WKT); each keeps",
      "                 every coordinate to the bit, except that CSV keeps 17",
      "                 decimals below 1. -f \"ESRI Shapefile\" is the default writer.",
      "                 Without -f, a name ending in .gpkg, .fgb, .geojson, .json,",
      "                 .geojsonl, .geojsons, .csv, .sqlite, .xlsx or .ods is",
      "                 written in that format; -f with a name of another",
      "                 format's extension (or .shp) stops.",
      "  -index         with -f, have the format's spatial index written",
      "                 (GeoPackage, FlatGeobuf); off by default.",
      "  -progress      show GDAL's progress bar on standard error.",
      "  -l layer       the source's layer to read, by name; needed when it has",
      "                 several point layers.",
      "  -clipsrclayer layer  the mask's layer, by name; needed when it has",
      "                 several polygon layers.",
      "  -nln name      the output layer's name (default: the file's name).",
      "  -update        add the layer to an existing dataset beside its other",
      "                 layers (one of the same name is replaced).",
      "  -overwrite     replace an existing dataset whole, its other layers too.",
      "  -debug         print the input's header, every record, the margins and",
      "                 every edge on standard output.",
      "  -v             print the version text and stop (status 1).",
      "  --version      print the version text and stop (status 0).",
      "  -h, --help     print this help and stop.",
      "",
      "Output: one two-vertex line (shape type Arc) per Voronoi edge, clipped to",
      "the widened bounds, and a table with the fields ID (0, 1, 2, ...) and",
      "COMMENT (\"No Comment\"). The input's .prj, if any, is copied beside it;",
      "with -f, or from a GDAL input, its coordinate system goes with the output.",
      "",
      "Exit status: 0 when the output was written (warnings may have been",
      "printed), for this help and --version; 1 for the usage text, -v and for",
      "every error. Errors and warnings go to standard error; the manual page",
      "cellquill(1) lists them all.",
      "",
      "Example:",
      "  cellquill -sf 5 -i points.shp -o edges.shp",
  };
  // The loop takes its length from the array, so lines can be added or removed without a count to
  // keep in step. They come out in table order, one call each, which is why an element should hold
  // no newline of its own.
  for (const char* line : lines) OutputLine(line);
}
