// NeighbourWeights: pairs of sites from the diagram, made pairs of records,
// written id by id.
#include "NeighbourWeights.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <unordered_map>

#include "ClipMask.h"
#include "Messages.h"
#include "OutputGuard.h"
#include "RunProgress.h"
#include "StagedOutput.h"
#include "EdgeSink.h"

namespace {

enum class WeightsFormat { None, Gal, Gwt };

WeightsFormat FormatOfName(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return WeightsFormat::None;
  const std::string extension = name.substr(dot + 1);
  if (strcasecmp(extension.c_str(), "gal") == 0) return WeightsFormat::Gal;
  if (strcasecmp(extension.c_str(), "gwt") == 0) return WeightsFormat::Gwt;
  return WeightsFormat::None;
}

// Of a segment's differences, which lie far inside what a double squares:
// plainly, where hypot would take care the numbers do not need.
double Length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

bool IsSameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  const auto canonicalA = std::filesystem::weakly_canonical(a, error);
  if (error) return false;
  const auto canonicalB = std::filesystem::weakly_canonical(b, error);
  return !error && canonicalA == canonicalB;
}

// The file's text, gathered in a buffer and handed to the file in large writes.
class WeightsText {
 public:
  explicit WeightsText(FILE* file) : file(file) { buffer.reserve(Flush + 64); }
  void Number(int64_t value) { Put(value); }
  void Number(double value) { Put(value); }
  void Char(char c) {
    buffer.push_back(c);
    if (buffer.size() >= Flush) Drain();
  }
  void Text(const std::string& text) { buffer += text; }
  // False when the system refused a byte.
  bool Drain() {
    if (!buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size()) failed = true;
    buffer.clear();
    return !failed;
  }

 private:
  static constexpr size_t Flush = size_t{1} << 20;
  template <typename Value>
  void Put(Value value) {
    char digits[32];
    // The shortest text that reads back to the same number.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    buffer.append(digits, end);
  }
  FILE* file;
  std::string buffer;
  bool failed = false;
};

}  // namespace

void NeighbourWeights::Check(const Options& options) {
  const std::string& name = options.neighboursName;
  if (FormatOfName(name) == WeightsFormat::None) Fail(Message::NeighboursFormat, name);
  CheckOneFileOutputClear(options.inputName, options.clipName, name);
  if (!options.outputName.empty() && IsSameFile(name, options.outputName)) Fail(Message::NeighboursAreOutput, name);
}

void NeighbourWeights::AddEdge(int32_t siteA, int32_t siteB, double length) {
  if (length > 0) pairs.push_back({std::min(siteA, siteB), std::max(siteA, siteB), length});
}

double NeighbourWeights::LengthInside(float x1, float y1, float x2, float y2, const PointSet& points,
                                      ClipMask* mask) {
  const double xs[2] = {points.frame.FromFrameX(x1), points.frame.FromFrameX(x2)};
  const double ys[2] = {points.frame.FromFrameY(y1), points.frame.FromFrameY(y2)};
  if (xs[0] == xs[1] && ys[0] == ys[1]) return 0.0;
  if (mask != nullptr) {
    const ClipMask::Place place = mask->Locate(std::min(xs[0], xs[1]), std::min(ys[0], ys[1]),
                                               std::max(xs[0], xs[1]), std::max(ys[0], ys[1]));
    if (place == ClipMask::Place::Outside) return 0.0;
    if (place == ClipMask::Place::Crossing) {
      std::vector<std::array<double, 4>> pieces;
      mask->CutSegment(xs, ys, pieces);
      double length = 0;
      for (const auto& piece : pieces) length += Length(piece[2] - piece[0], piece[3] - piece[1]);
      return length;
    }
  }
  return Length(xs[1] - xs[0], ys[1] - ys[0]);
}

void NeighbourWeights::Collect(EdgeSink& diagram, const PointSet& points, ClipMask* mask, bool coincident) {
  pairs.clear();
  pairs.reserve(static_cast<size_t>(diagram.EdgesSoFar()));
  diagram.ResetIterator();
  Edge edge;
  while (diagram.NextEdge(edge)) {
    AddEdge(edge.left, edge.right, LengthInside(edge.x1, edge.y1, edge.x2, edge.y2, points, mask));
  }
  this->coincident = coincident;
}

// Sorted by the lower site, by counting, then by the higher within each site's
// few. Two cells share one bisector at most; only a bisector without ends comes
// twice, the same both times.
void NeighbourWeights::SortSitePairs(size_t siteCount) {
  // Each site's count, then the end of its run, then, once every pair is
  // placed counting down, the run's start: one array, no copy of it.
  Large<size_t> start(siteCount + 1, 0);
  for (const Pair& pair : pairs) ++start[static_cast<size_t>(pair.low)];
  std::partial_sum(start.begin(), start.end() - 1, start.begin());
  start[siteCount] = pairs.size();
  Large<Pair> sorted(pairs.size());
  for (const Pair& pair : pairs) sorted[--start[static_cast<size_t>(pair.low)]] = pair;
  Large<Pair>().swap(pairs);
  size_t kept = 0;
  for (size_t site = 0; site < siteCount; ++site) {
    const auto first = sorted.begin() + static_cast<std::ptrdiff_t>(start[site]);
    const auto last = sorted.begin() + static_cast<std::ptrdiff_t>(start[site + 1]);
    std::sort(first, last, [](const Pair& a, const Pair& b) { return a.high < b.high; });
    const size_t keptBefore = kept;
    for (auto pair = first; pair != last; ++pair) {
      if (kept > keptBefore && sorted[kept - 1].high == pair->high) {
        sorted[kept - 1].length = std::max(sorted[kept - 1].length, pair->length);
      } else {
        sorted[kept++] = *pair;
      }
    }
  }
  sorted.resize(kept);
  pairs.swap(sorted);
}

// The sweep names a group of coincident points by its first point; the others
// get its neighbours, and each other with weight 0.
void NeighbourWeights::AddCoincidentGroups(const PointSet& points) {
  std::vector<int32_t> order(points.xs.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    if (points.xs[a] != points.xs[b]) return points.xs[a] < points.xs[b];
    if (points.ys[a] != points.ys[b]) return points.ys[a] < points.ys[b];
    return a < b;
  });
  std::unordered_map<int32_t, std::vector<int32_t>> groups;  // by first point, all members
  for (size_t start = 0, end = 0; start < order.size(); start = end) {
    end = start + 1;
    while (end < order.size() && points.xs[order[end]] == points.xs[order[start]] &&
           points.ys[order[end]] == points.ys[order[start]]) {
      ++end;
    }
    if (end - start < 2) continue;
    std::vector<int32_t>& members = groups[order[start]];
    members.assign(order.begin() + static_cast<std::ptrdiff_t>(start), order.begin() + static_cast<std::ptrdiff_t>(end));
    for (size_t i = 0; i < members.size(); ++i) {
      for (size_t j = i + 1; j < members.size(); ++j) pairs.push_back({members[i], members[j], 0.0});
    }
  }
  const size_t sitePairs = pairs.size();
  for (size_t p = 0; p < sitePairs; ++p) {
    const Pair pair = pairs[p];
    if (pair.length == 0) continue;  // within a group, already whole
    const auto low = groups.find(pair.low), high = groups.find(pair.high);
    if (low == groups.end() && high == groups.end()) continue;
    const std::vector<int32_t> lowOnly{pair.low}, highOnly{pair.high};
    for (int32_t a : low == groups.end() ? lowOnly : low->second) {
      for (int32_t b : high == groups.end() ? highOnly : high->second) {
        if (a != pair.low || b != pair.high) pairs.push_back({std::min(a, b), std::max(a, b), pair.length});
      }
    }
  }
}

// Sites become their records. Where records are the sites' own numbers and no
// group was spread, the pairs are already in order.
void NeighbourWeights::ToRecords(const PointSet& points) {
  const bool recordsAreIndices =
      !points.records.empty() && points.records.back() == static_cast<int32_t>(points.records.size()) - 1;
  const auto byPair = [](const Pair& a, const Pair& b) { return a.low != b.low ? a.low < b.low : a.high < b.high; };
  if (recordsAreIndices && std::is_sorted(pairs.begin(), pairs.end(), byPair)) return;
  for (Pair& pair : pairs) {
    const int32_t a = points.records[static_cast<size_t>(pair.low)];
    const int32_t b = points.records[static_cast<size_t>(pair.high)];
    pair.low = std::min(a, b);
    pair.high = std::max(a, b);
  }
  std::sort(pairs.begin(), pairs.end(), byPair);
  // The points of one multipoint are one id: their pairs add up.
  size_t kept = 0;
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].low == pairs[i].high) continue;
    if (kept > 0 && pairs[kept - 1].low == pairs[i].low && pairs[kept - 1].high == pairs[i].high) {
      pairs[kept - 1].length += pairs[i].length;
    } else {
      pairs[kept++] = pairs[i];
    }
  }
  pairs.resize(kept);
}

void NeighbourWeights::Write(const std::string& name, const PointSet& points) {
  SortSitePairs(points.xs.size());
  if (coincident) AddCoincidentGroups(points);
  ToRecords(points);
  const WeightsFormat format = FormatOfName(name);
  Large<int32_t> ids(points.records.begin(), points.records.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  const bool idsAreRecords = ids.empty() || ids.back() == static_cast<int32_t>(ids.size()) - 1;
  const auto denseOf = [&](int32_t record) {
    return idsAreRecords ? static_cast<size_t>(record)
                         : static_cast<size_t>(std::lower_bound(ids.begin(), ids.end(), record) - ids.begin());
  };
  // Each id's lower neighbours: the pairs where it is the higher, by their lower.
  Large<size_t> lowerStart(ids.size() + 1, 0);
  for (const Pair& pair : pairs) ++lowerStart[denseOf(pair.high)];
  std::partial_sum(lowerStart.begin(), lowerStart.end() - 1, lowerStart.begin());
  lowerStart[ids.size()] = pairs.size();
  // Copied rather than pointed to: the pairs lie far apart, and reading them
  // through an index would wait on memory once per neighbour.
  struct Lower {
    int32_t record;
    double length;
  };
  Large<Lower> lower(pairs.size());
  // Counting down from each run's end, the pairs from the last: the runs come
  // out in ascending order of the lower record, and start where they begin.
  for (size_t p = pairs.size(); p-- > 0;) {
    lower[--lowerStart[denseOf(pairs[p].high)]] = Lower{pairs[p].low, pairs[p].length};
  }

  StagedOutput staged;
  if (!staged.Reserve(name)) Fail(Message::UnableToOpen, name);
  FILE* file = std::fopen(staged.StagedName().c_str(), "wb");
  if (file == nullptr) Fail(Message::UnableToOpen, name);
  // The text goes out in the buffer's own large writes, not copied once more.
  std::setvbuf(file, nullptr, _IONBF, 0);
  WeightsText text(file);
  if (format == WeightsFormat::Gal) {
    text.Number(static_cast<int64_t>(ids.size()));
  } else {
    // The form the readers of these files take: a flag, the count, the source
    // and the id's field, all without spaces.
    text.Text("0 ");
    text.Number(static_cast<int64_t>(ids.size()));
    text.Text(" cellquill INPUT_FID");
  }
  text.Char('\n');
  size_t higher = 0;  // the pairs where the id is the lower, in order
  for (size_t k = 0; k < ids.size(); ++k) {
    const int32_t id = ids[k];
    size_t higherEnd = higher;
    while (higherEnd < pairs.size() && pairs[higherEnd].low == id) ++higherEnd;
    if (format == WeightsFormat::Gal) {
      text.Number(int64_t{id});
      text.Char(' ');
      text.Number(static_cast<int64_t>(lowerStart[k + 1] - lowerStart[k] + higherEnd - higher));
      text.Char('\n');
      bool first = true;
      const auto neighbour = [&](int32_t other) {
        if (!first) text.Char(' ');
        first = false;
        text.Number(int64_t{other});
      };
      for (size_t i = lowerStart[k]; i < lowerStart[k + 1]; ++i) neighbour(lower[i].record);
      for (size_t p = higher; p < higherEnd; ++p) neighbour(pairs[p].high);
      text.Char('\n');
    } else {
      const auto line = [&](int32_t other, double length) {
        text.Number(int64_t{id});
        text.Char(' ');
        text.Number(int64_t{other});
        text.Char(' ');
        text.Number(length);
        text.Char('\n');
      };
      for (size_t i = lowerStart[k]; i < lowerStart[k + 1]; ++i) line(lower[i].record, lower[i].length);
      for (size_t p = higher; p < higherEnd; ++p) line(pairs[p].high, pairs[p].length);
    }
    higher = higherEnd;
  }
  const bool written = text.Drain() && std::fflush(file) == 0;
  const int writeError = errno;
  if (std::fclose(file) != 0 || !written) {
    Fail(Message::CantWriteNeighbours, name + " (" + std::strerror(written ? errno : writeError) + ")");
  }
  staged.PutInPlace({""}, {}, Message::NotOneFile, "weights");
}

void WriteNeighboursFromOwnSweep(const Options& options, const PointSet& points, ClipMask* mask, bool mergesNoted) {
  NeighbourWeights neighbours;
  {
    EdgeSink diagram(EdgeSink::Sites::Kept);
    int32_t merged = 0;
    ComputeDiagram(diagram, points, &merged);
    if (!mergesNoted) ReportMerged(points, merged);
    neighbours.Collect(diagram, points, mask, merged > 0);
  }
  neighbours.Write(options.neighboursName, points);
}
