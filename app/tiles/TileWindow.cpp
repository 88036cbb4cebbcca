// TileWindow: the window's and the halo's text, and the unknown's boxes.
#include "TileWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The values are gathered aside and stored only once the whole text has passed, so a failure
// leaves window untouched. The halo is not set here.
bool ParseTileWindow(const std::string& text, TileWindow& window) {
  double values[4];
  const char* at = text.c_str();
  for (int k = 0; k < 4; ++k) {
    char* end = nullptr;
    values[k] = std::strtod(at, &end);
    // strtod also reads inf and nan, hence the test for finite values.
    if (end == at || !std::isfinite(values[k])) return false;
    at = end;
    if (k < 3) {
      if (*at != ',') return false;
      ++at;
    }
  }
  if (*at != '\0' || !(values[0] < values[2]) || !(values[1] < values[3])) return false;
  window.active = true;
  window.minX = values[0];
  window.minY = values[1];
  window.maxX = values[2];
  window.maxY = values[3];
  return true;
}

bool ParseHalo(const std::string& text, double& halo) {
  char* end = nullptr;
  halo = std::strtod(text.c_str(), &end);
  // Empty text needs its own test: strtod reads nothing there and leaves end at the terminator, as
  // after a full number. halo is overwritten even when this returns false.
  return !text.empty() && *end == '\0' && std::isfinite(halo) && halo >= 0;
}

std::vector<FrameBox> UnknownBoxes(const FrameBox& bounds, const FrameBox& read, const bool beyond[4]) {
  std::vector<FrameBox> boxes;
  // Each box spans the full bounds along its side, so two neighbouring ones overlap in a corner.
  if (beyond[0]) boxes.push_back({bounds.minX, bounds.minY, read.minX, bounds.maxY});
  if (beyond[1]) boxes.push_back({bounds.minX, bounds.minY, bounds.maxX, read.minY});
  if (beyond[2]) boxes.push_back({read.maxX, bounds.minY, bounds.maxX, bounds.maxY});
  if (beyond[3]) boxes.push_back({bounds.minX, read.maxY, bounds.maxX, bounds.maxY});
  return boxes;
}

void AddPartsOutside(const FrameBox& box, const FrameBox& read, std::vector<FrameBox>& parts) {
  // The min matters for a box wholly left of read: x from 0 to 2, with read starting at 3, stays 0
  // to 2. Parts may overlap at corners.
  if (box.minX < read.minX) parts.push_back({box.minX, box.minY, std::min(box.maxX, read.minX), box.maxY});
  if (box.maxX > read.maxX) parts.push_back({std::max(box.minX, read.maxX), box.minY, box.maxX, box.maxY});
  if (box.minY < read.minY) parts.push_back({box.minX, box.minY, box.maxX, std::min(box.maxY, read.minY)});
  if (box.maxY > read.maxY) parts.push_back({box.minX, std::max(box.minY, read.maxY), box.maxX, box.maxY});
}
