// OutputGuard: every file the run writes or removes, checked before the diagram
// is computed.
//
// The run writes the output's .shp, .shx, .dbf and the input's sidecars it
// copies, a .prj and for cells a .cpg, where the input has them
// (WrittenExtensions), and removes the sidecars an earlier output of that name may
// have left, which would describe the new output wrongly: a projection or code
// page (where none is written), spatial indexes, each in either spelling
// (StaleSidecars). None of these may be a file of the input's set, under whatever
// name, through links or upper-case spellings; and none may be a folder, which no
// file replaces. An input read through GDAL is its one file, and so is an output
// written through GDAL (IsOneFileOutputClear).
#pragma once

#include <string>
#include <vector>

// `copied`: the lower-case extensions of the sidecars the output gets.
std::vector<std::string> WrittenExtensions(const std::vector<std::string>& copied);

std::vector<std::string> StaleSidecars(const std::string& outputStem,
                                       const std::vector<std::string>& copied);

// False, with its message written, when the output set cannot be written: "Output
// would overwrite the input! Can't proceed!", "Can't create DBF-File!" for a
// folder in the table's place, "Unable to open: NAME" for one in another's.
bool IsOutputClear(const std::string& inputName, const std::string& outputStem);

// For an output of one file under its name as given: false, with its message
// written, when it is a file of the input ("Output would overwrite the input!
// Can't proceed!") or a folder ("Unable to open: NAME").
bool IsOneFileOutputClear(const std::string& inputName, const std::string& outputName);
