// DamagedInputs: point files spoilt the ways files get spoilt (a copy cut short,
// a lost index, careless writers), each with the one line the tool must answer
// with before it stops with status 1 and writes nothing.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

struct DamagedInput {
  const char* name;
  // Writes `in.shp` (and what goes with it) into the folder.
  std::function<void(const fs::path& folder)> write;
  std::string message;  // standard error, whole
};

const std::vector<DamagedInput>& DamagedInputs();

// Test output names the input, not its bytes.
inline void PrintTo(const DamagedInput& input, std::ostream* out) { *out << input.name; }
