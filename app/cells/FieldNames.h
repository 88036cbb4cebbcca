// FieldNames: names for the tool's own fields beside fields copied from the input.
//
// The cells' table holds the tool's fields (CellFieldNames) and then every field
// of the input's. A user's field keeps its name; a tool's field whose name it
// takes (compared in any case, as dBASE and GIS readers compare them) gets the
// first free numeric suffix (AREA1, AREA2, ...), cut to `maxLength` characters
// with its suffix.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

inline constexpr const char* CellFieldNames[] = {"INPUT_FID", "POINTS", "AREA", "WEIGHT"};

bool IsSameFieldName(const std::string& first, const std::string& second);

// `name` (one of `ownNames`), or the first form of it with a suffix that neither
// another of `ownNames` nor one of `inputNames` takes.
std::string FreeFieldName(const std::string& name, const std::vector<std::string>& ownNames,
                          const std::vector<std::string>& inputNames, size_t maxLength);
