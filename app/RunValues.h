// RunValues: what one run of the tool holds, from the switches to the output files.
//
// Every handle and array starts null, so the release in the destructor is right
// whatever step the run stopped at; it is the one place where the run lets go of
// its files and memory, on every path, memory exhaustion included.
#pragma once

#include <shapefil.h>

#include <cstdint>
#include <string>

#include "LocalFrame.h"

// The clip rectangle in the local frame, in the order Generate takes it.
struct ClipRect {
  float minX = 0;
  float maxX = 0;
  float minY = 0;
  float maxY = 0;
};

struct RunValues {
  RunValues() = default;
  RunValues(const RunValues&) = delete;
  RunValues& operator=(const RunValues&) = delete;
  // Closes the input, the output shapefile and the table (which completes their
  // headers), then frees the point arrays.
  ~RunValues();

  bool debugMode = false;
  int32_t marginPercent = 0;
  std::string inputName;
  std::string outputName;
  SHPHandle inputShapes = nullptr;
  float* pointXs = nullptr;  // in the local frame
  float* pointYs = nullptr;
  int32_t pointCount = 0;
  float marginX = 0;  // in input units
  float marginY = 0;
  LocalFrame frame;
  ClipRect clip;
  SHPHandle outputShapes = nullptr;
  DBFHandle table = nullptr;
  std::string tableName;
  int32_t recordIndex = 0;
};
