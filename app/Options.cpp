// Options: the switches read into a value.
#include "Options.h"

#include <strings.h>

#include "CmdLine.h"
#include "Messages.h"
#include "ToolTexts.h"

namespace {

// Reads a decimal integer as the margin percentage does: leading white space, an
// optional sign, digits up to the first other character; no digits read as 0.
// A value beyond 32 bits saturates, so it counts as out of range.
int64_t ReadInteger(const std::string& text) {
  constexpr int64_t Saturation = int64_t{1} << 32;
  size_t i = text.find_first_not_of(" \t\n\v\f\r");
  if (i == std::string::npos) return 0;
  const bool negative = text[i] == '-';
  if (text[i] == '-' || text[i] == '+') ++i;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < Saturation) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

std::optional<Options> ReadOptions(const CmdLine& switches) {
  if (switches.Has("-v")) {
    WriteVersion();
    return std::nullopt;
  }
  Options options;
  options.debugMode = switches.Has("-debug");
  options.withSiteRecords = switches.Has("-fid");
  options.cells = switches.Has("-cells");
  if (switches.Has("-clip")) options.clipName = switches.GetOr("-clip", 0);
  if (switches.Has("-sf") && switches.Has("-clip")) {
    // The mask's own bounds are the rectangle: a margin around them cuts nothing.
    Report(Message::MarginWithMask);
  } else if (switches.Has("-sf")) {
    const int64_t percent = ReadInteger(switches.GetOr("-sf", 0));
    if (percent < 0 || percent > 100) {
      Report(Message::WrongMargin);
    } else {
      options.marginPercent = static_cast<int32_t>(percent);
    }
  }
  if (switches.Has("-o")) options.outputName = switches.GetOr("-o", 0);
  if (!switches.Has("-i")) {
    Report(Message::InputNameMissing);
    return std::nullopt;
  }
  options.inputName = switches.GetOr("-i", 0);
  if (switches.Has("-f")) {
    options.outputFormat = switches.GetOr("-f", 0);
    if (options.outputFormat.empty()) {
      Report(Message::FormatNameMissing);
      return std::nullopt;
    }
  }
  options.spatialIndex = switches.Has("-index");
  options.showProgress = switches.Has("-progress");
  return options;
}

bool IsGdalOutput(const Options& options) {
  return !options.outputFormat.empty() && strcasecmp(options.outputFormat.c_str(), "ESRI Shapefile") != 0;
}
