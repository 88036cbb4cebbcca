// RunValues: the release at the end of every run.
#include "RunValues.h"

RunValues::~RunValues() {
  if (inputShapes != nullptr) SHPClose(inputShapes);
  delete[] pointXs;
  delete[] pointYs;
}
