// RunValues: what one run of the tool holds, from the switches to the output files.
//
// Every handle and array starts null, so the release is right whatever step the
// run stopped at; the destructor lets go of the input and the arrays, and the
// output's two owners release theirs (the files closed, then the temporary
// files removed unless they were put in place), on every path, memory
// exhaustion included.
#pragma once

#include <shapefil.h>

#include <cstdint>
#include <optional>
#include <string>

#include "LocalFrame.h"
#include "OutputFiles.h"
#include "StagedFiles.h"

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
  // Closes the input and frees the point arrays.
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
  std::string outputStem;
  std::optional<std::string> projection;  // the input's .prj, when it has one
  StagedFiles staged;  // declared first, so the output is closed before its removal
  OutputFiles output;
  int32_t recordIndex = 0;
};
