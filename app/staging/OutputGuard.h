// OutputGuard: every file the run writes or removes, checked before the diagram
// is computed.
//
// The run writes the output's .shp, .shx, .dbf and the input's sidecars it
// copies, a .prj and for cells a .cpg, where the input has them
// (WrittenExtensions), and removes the sidecars an earlier output of that name may
// have left, which would describe the new output wrongly: a projection or code
// page (where none is written), spatial indexes, each in either spelling
// (StaleSidecars). None of these may be a file that the source or the mask
// reads (SourceFiles: a shapefile's set, what GDAL reads for any other name,
// the sidecars of either), under whatever name, through links, hard links or
// upper-case spellings; and none may be a folder, which no file replaces, nor a
// FIFO, socket or device, which the run must not replace. An output written
// through GDAL is its one file (CheckOneFileOutputClear).
#pragma once

#include <string>
#include <vector>

// `copied`: the lower-case extensions of the sidecars the output gets.
std::vector<std::string> WrittenExtensions(const std::vector<std::string>& copied);

std::vector<std::string> StaleSidecars(const std::string& outputStem,
                                       const std::vector<std::string>& copied);

// Fails, with its message, when the output set cannot be written: "Output
// would overwrite the input! Can't proceed!", "Can't create DBF-File!" for a
// folder in the table's place, "Unable to open: NAME" for one in another's or
// for a FIFO, socket or device anywhere. `clipName` is empty without a mask.
void CheckOutputClear(const std::string& inputName, const std::string& clipName, const std::string& outputStem);

// For an output of one file under its name as given: fails, with its message,
// when it is a file the source or mask reads ("Output would overwrite
// the input! Can't proceed!"), or a folder, FIFO, socket or device ("Unable to
// open: NAME").
void CheckOneFileOutputClear(const std::string& inputName, const std::string& clipName,
                             const std::string& outputName);
