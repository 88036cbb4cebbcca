// Run: one whole run of the tool, from the argument words to the exit status.
//
// The words become switches (the usage text when there are none, the help for
// "-h" or "--help" before anything else), the switches Options. The run then
// chooses its one source (PointSource: the shapefile reader, or GDAL's) and
// its one sink (OutputSink: the shapefile writer of edges or cells, or GDAL's
// with -f or a name whose extension says its format). The source's points
// become a PointSet; the sink is checked and created before the diagram is
// computed over the points and the clip rectangle, and its edges, or with
// -cells its cells, cut to a -clip mask when one is given, are written last.
// 0 for a finished run, the help and "--version"; 1 for the usage text, "-v" and for
// every failure, each with its message. Every failure takes one way: it is
// thrown where it is found (Fail: a RunFailure with its line), as memory
// running out anywhere is (std::bad_alloc), and written here, once, after
// everything the run holds was released by its owner. Warnings are written
// where they are found and the run goes on.
// main and the whole-run fuzz target both run the tool through here.
#pragma once

int RunTool(int argc, const char* const argv[]);
