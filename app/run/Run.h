// Run: one whole run of the tool, from the argument words to the exit status.
//
// The words become switches (the usage text when there are none, the help for
// "-h" or "--help" before anything else), the switches Options, the input a
// PointSet; the output (a shapefile set, or a GDAL dataset with -f or a name
// whose extension says its format) is checked and created before the diagram is
// computed over the points and the clip rectangle, and its edges, or with
// -cells its cells, cut to a -clip mask when one is given, are written last.
// 0 for a finished run, the help and "--version"; 1 for the usage text, "-v" and for
// every failure, each with its message. Running out of memory anywhere ends with
// its message and 1, after everything the run holds was released by its owner.
// main and the whole-run fuzz target both run the tool through here.
#pragma once

int RunTool(int argc, const char* const argv[]);
