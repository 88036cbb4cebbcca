// RunValues: the release at the end of every run.
#include "RunValues.h"

RunValues::~RunValues() {
  if (inputShapes != nullptr) SHPClose(inputShapes);
  if (outputShapes != nullptr) SHPClose(outputShapes);
  if (table != nullptr) DBFClose(table);
  delete[] pointXs;
  delete[] pointYs;
}
