// TileIndex: the file's layout, written once and read by every tile.
//
// Layout: the magic line; the input's fingerprint (.shp and .shx sizes and
// modification times); shape type and record count; the header's bounds; the
// points' bounds; the grid's side; the hull candidates (x, y, record); the
// columns' and rows' width and boxes; the first point of each cell (side * side
// + 1 of them); the points by cell, 20 bytes each (x, y, record).
#include "TileIndex.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FileSet.h"
#include "Messages.h"
#include "StagedOutput.h"

namespace {

// Turns a plain point shapefile into a grid-sorted file, from which a tile later fetches just the
// cells its window touches. WriteTileIndex streams the whole input, sorts the points by cell and
// writes Head, the hull data, the cell starts and the points in that order. ReadTileFromIndex
// takes them back in the same order, refuses an index whose fingerprint or sizes do not fit, and
// then seeks among the points. Both sides depend on the same Head layout and on CellOf giving the
// same cell for the same bounds and side.
constexpr char Magic[24] = "cellquill tile index 1\n";
constexpr size_t PointBytes = 20;

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

// Comparing raw bytes works because six int64_t leave no padding; a member of another size could
// bring in indeterminate bytes and make equal fingerprints differ.
struct Fingerprint {
  int64_t shpSize, shpSeconds, shpNanoseconds, shxSize, shxSeconds, shxNanoseconds;
  bool operator==(const Fingerprint& other) const { return std::memcmp(this, &other, sizeof other) == 0; }
};

// Written and read as raw memory, so member order, sizes and the machine's byte order are the file
// format. `spare` fills the four bytes after `side`, keeping the 8-byte members that follow
// aligned without hidden padding. A changed layout needs a changed Magic, or older files would be
// misread.
struct Head {
  char magic[24];
  Fingerprint input;
  int32_t shapeType, recordCount;
  double minBound[4], maxBound[4];
  double minX, minY, maxX, maxY;  // of the points, empty when none
  int32_t side, spare;
  uint64_t candidates, columns, rows;
  double columnWidth, rowWidth;
};

std::optional<Fingerprint> FingerprintOf(const std::string& inputName) {
  const std::string stem = LayerStem(inputName);
  const std::string names[2] = {FindInEitherCase(stem, ".shp"), FindInEitherCase(stem, ".shx")};
  int64_t values[6];
  for (int k = 0; k < 2; ++k) {
    struct stat status {};
    // Both files must exist: without a fingerprint the writer refuses the input and the reader
    // refuses the index.
    if (names[k].empty() || ::stat(names[k].c_str(), &status) != 0) return std::nullopt;
    values[3 * k] = status.st_size;
    values[3 * k + 1] = status.st_mtim.tv_sec;
    values[3 * k + 2] = status.st_mtim.tv_nsec;
  }
  return Fingerprint{values[0], values[1], values[2], values[3], values[4], values[5]};
}

// The grid cell of a coordinate along one axis: monotone, so the cells of a
// closed range hold every point in it.
int32_t CellOf(double v, double low, double high, int32_t side) {
  // Values at or beyond the bounds are settled before the division, so an infinite window edge is
  // never cast to an integer and equal bounds never divide by zero. With bounds 0 to 10 and side
  // 4, 2.5 gives cell 1, while 10 gives cell 3.
  if (!(v > low)) return 0;
  if (!(v < high)) return side - 1;
  // The min catches a quotient that rounds up to 1 for a value just below `high`, which would
  // otherwise give the cell `side`, outside the grid.
  return std::min<int32_t>(side - 1, static_cast<int32_t>((v - low) / (high - low) * side));
}

// The index written in a staged folder beside its name, put in place whole or
// not at all, like every other output (removed also when a signal ends the run).
class PendingFile {
 public:
  explicit PendingFile(const std::string& finalName) : finalName(finalName) {
    if (!staged.Reserve(finalName)) Fail(Message::CantWriteTileIndex, finalName);
    file.reset(std::fopen(staged.StagedName().c_str(), "wb"));
    if (file == nullptr) Fail(Message::CantWriteTileIndex, finalName);
  }

  void Put(const void* bytes, size_t count) {
    if (std::fwrite(bytes, 1, count, file.get()) != count) Fail(Message::CantWriteTileIndex, finalName);
  }
  void Place() {
    // Closing flushes the last buffered bytes, so a full disk may show only here; it has to
    // succeed before the file is put in place. release() gives up ownership first, so the
    // destructor does not close the file again.
    if (std::fclose(file.release()) != 0) Fail(Message::CantWriteTileIndex, finalName);
    staged.PutInPlace({""}, {}, Message::NotOneFile, "tile index");
  }

 private:
  std::string finalName;
  StagedOutput staged;  // outlives the file, which closes first
  File file;
};

[[noreturn]] void Unusable(const std::string& indexName, const std::string& why) {
  Fail(Message::TileIndexUnusable, indexName + " (" + why + ")");
}

}  // namespace

void WriteTileIndex(const std::string& inputName, const std::string& indexName) {
  for (const std::string& part : SetFileNames(LayerStem(inputName))) {
    if (IsSameFile(part, indexName)) Fail(Message::CantWriteTileIndex, indexName + " (a file of the input)");
  }
  // Taken before the points are read: if the input's size or modification time changes during the
  // streaming, the index carries the old state and readers refuse it.
  const std::optional<Fingerprint> input = FingerprintOf(inputName);
  TileWindow everything;
  everything.active = true;
  // An infinite window leaves no finite point outside, so the reader used for tiles collects the
  // entire input here.
  everything.minX = everything.minY = -HUGE_VAL;
  everything.maxX = everything.maxY = HUGE_VAL;
  ReadPointList read;
  read.window = &everything;
  const std::optional<StreamedHeader> header = input ? StreamPlainPoints(inputName, read) : std::nullopt;
  if (!header) Unusable(inputName, "only a plain Point shapefile is indexed");
  Head head{};
  std::memcpy(head.magic, Magic, sizeof Magic);
  head.input = *input;
  head.shapeType = header->shapeType;
  head.recordCount = header->recordCount;
  std::copy(header->minBound, header->minBound + 4, head.minBound);
  std::copy(header->maxBound, header->maxBound + 4, head.maxBound);
  head.minX = read.minX;
  head.minY = read.minY;
  head.maxX = read.maxX;
  head.maxY = read.maxY;
  // The count also sets the grid's side: 1,000,000 points / 64 = 15,625, whose root is 125, while
  // 100 points give 1.25, cut to 1. The upper limit of 4096 is also what the reader accepts.
  const size_t count = read.xs.size();
  // About 64 points a cell: a tile reads little beyond its window.
  head.side = std::clamp<int32_t>(static_cast<int32_t>(std::sqrt(static_cast<double>(count) / 64)), 1, 4096);
  const std::vector<HullCandidates::Candidate>& candidates = read.hull.Kept();
  const std::vector<std::array<double, 4>> columns = read.hull.ByX().Boxes(), rows = read.hull.ByY().Boxes();
  head.candidates = candidates.size();
  head.columns = columns.size();
  head.rows = rows.size();
  head.columnWidth = read.hull.ByX().Width();
  head.rowWidth = read.hull.ByY().Width();

  // The points by cell, each cell's in record order (a stable counting sort).
  const auto side = static_cast<size_t>(head.side);
  std::vector<uint32_t> cells(count);
  std::vector<uint64_t> starts(side * side + 1, 0);
  for (size_t k = 0; k < count; ++k) {
    cells[k] = static_cast<uint32_t>(static_cast<size_t>(CellOf(read.ys[k], head.minY, head.maxY, head.side)) * side +
                                     static_cast<size_t>(CellOf(read.xs[k], head.minX, head.maxX, head.side)));
    // Counting one entry further on makes the running sum below yield first positions: cells
    // holding 2, 0 and 3 points give starts 0, 2, 2, 5. Cell c then spans starts[c] up to starts[c
    // + 1], and the extra last entry is the total.
    ++starts[cells[k] + 1];
  }
  for (size_t c = 1; c < starts.size(); ++c) starts[c] += starts[c - 1];
  std::vector<uint32_t> order(count);
  {
    // A copy serves as the write cursors, because `starts` itself must reach the file unchanged.
    std::vector<uint64_t> next(starts.begin(), starts.end() - 1);
    for (size_t k = 0; k < count; ++k) order[next[cells[k]]++] = static_cast<uint32_t>(k);
  }

  PendingFile file(indexName);
  file.Put(&head, sizeof head);
  for (const HullCandidates::Candidate& c : candidates) {
    // Packed by hand to 20 bytes, since a struct of two doubles and an int32_t is normally padded
    // to 24 and would break the fixed stride.
    unsigned char bytes[PointBytes];
    std::memcpy(bytes, &c.x, 8);
    std::memcpy(bytes + 8, &c.y, 8);
    std::memcpy(bytes + 16, &c.record, 4);
    file.Put(bytes, PointBytes);
  }
  file.Put(columns.data(), columns.size() * sizeof columns[0]);
  file.Put(rows.data(), rows.size() * sizeof rows[0]);
  file.Put(starts.data(), starts.size() * sizeof starts[0]);
  std::vector<unsigned char> buffer;
  for (size_t at = 0; at < count; ++at) {
    const size_t k = order[at];
    unsigned char bytes[PointBytes];
    std::memcpy(bytes, &read.xs[k], 8);
    std::memcpy(bytes + 8, &read.ys[k], 8);
    std::memcpy(bytes + 16, &read.records[k], 4);
    buffer.insert(buffer.end(), bytes, bytes + PointBytes);
    // Flushes at about 1 MiB and after the last point, so no tail stays in the buffer; with no
    // points nothing is written.
    if (buffer.size() >= (1 << 20) || at + 1 == count) {
      file.Put(buffer.data(), buffer.size());
      buffer.clear();
    }
  }
  file.Place();
}

StreamedHeader ReadTileFromIndex(const std::string& inputName, const std::string& indexName, ReadPointList& read) {
  // Only a regular file: opening a FIFO would wait for a writer for good.
  struct stat status {};
  if (::stat(indexName.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) Unusable(indexName, "can't open it");
  const File file(std::fopen(indexName.c_str(), "rb"));
  if (file == nullptr) Unusable(indexName, "can't open it");
  const auto take = [&](void* into, size_t bytes) {
    if (std::fread(into, 1, bytes, file.get()) != bytes) Unusable(indexName, "cut short");
  };
  Head head{};
  take(&head, sizeof head);
  if (std::memcmp(head.magic, Magic, sizeof Magic) != 0) Unusable(indexName, "not a tile index");
  const std::optional<Fingerprint> input = FingerprintOf(inputName);
  if (!input || !(*input == head.input)) Unusable(indexName, "made for another state of " + inputName);
  // These limits come before any arithmetic on the counts, so the sum below cannot overflow 64
  // bits: even 2^31 candidates take only about 43 GB.
  if (head.side < 1 || head.side > 4096 || head.candidates > (uint64_t{1} << 31) || head.columns > 1 << 16 ||
      head.rows > 1 << 16) {
    Unusable(indexName, "not a tile index");
  }
  // The counts size what is read next: a file shorter than they say is refused
  // before anything that large is made.
  const auto side = static_cast<size_t>(head.side);
  // Adds up everything ahead of the points; 32 is the size of one box, four doubles.
  const uint64_t listed = sizeof head + head.candidates * PointBytes + (uint64_t{head.columns} + head.rows) * 32 +
                          (side * side + 1) * sizeof(uint64_t);
  if (listed > static_cast<uint64_t>(status.st_size)) Unusable(indexName, "cut short");
  std::vector<HullCandidates::Candidate> candidates(head.candidates);
  for (HullCandidates::Candidate& c : candidates) {
    unsigned char bytes[PointBytes];
    take(bytes, PointBytes);
    std::memcpy(&c.x, bytes, 8);
    std::memcpy(&c.y, bytes + 8, 8);
    std::memcpy(&c.record, bytes + 16, 4);
  }
  std::vector<std::array<double, 4>> columnBoxes(head.columns), rowBoxes(head.rows);
  take(columnBoxes.data(), columnBoxes.size() * sizeof columnBoxes[0]);
  take(rowBoxes.data(), rowBoxes.size() * sizeof rowBoxes[0]);
  std::vector<uint64_t> starts(side * side + 1);
  take(starts.data(), starts.size() * sizeof starts[0]);
  // Ascending starts guarantee that `last - first` below never goes negative. The max turns a
  // negative record count into 0 before the unsigned comparison, where it would pass as a huge
  // limit.
  if (starts.front() != 0 || !std::is_sorted(starts.begin(), starts.end()) ||
      starts.back() > static_cast<uint64_t>(std::max(head.recordCount, 0))) {
    Unusable(indexName, "not a tile index");
  }
  // The points begin right after the starts, so this position is the base of every seek below and
  // must be taken before anything more is read.
  const long pointsAt = std::ftell(file.get());

  const TileWindow& window = *read.window;
  ReadPointList kept;
  kept.window = read.window;
  // The bounds and hull data are those of all points, not just this tile's, so that each tile
  // settles on the same frame.
  kept.minX = head.minX;
  kept.minY = head.minY;
  kept.maxX = head.maxX;
  kept.maxY = head.maxY;
  Columns byX, byY;
  byX.Restore(head.columnWidth, columnBoxes);
  byY.Restore(head.rowWidth, rowBoxes);
  kept.hull.Restore(std::move(candidates), std::move(byX), std::move(byY));
  // Without points the stored bounds are empty and give no grid to look cells up in.
  if (starts.back() > 0) {
    const int32_t fromColumn = CellOf(window.ReadMinX(), head.minX, head.maxX, head.side);
    const int32_t toColumn = CellOf(window.ReadMaxX(), head.minX, head.maxX, head.side);
    const int32_t fromRow = CellOf(window.ReadMinY(), head.minY, head.maxY, head.side);
    const int32_t toRow = CellOf(window.ReadMaxY(), head.minY, head.maxY, head.side);
    std::vector<unsigned char> bytes;
    for (int32_t row = fromRow; row <= toRow; ++row) {
      // Cells of a row lie next to each other in the file, so one seek and one read fetch the
      // whole span. With side 4, row 2 and columns 1 to 2, the points run from starts[9] up to
      // starts[11], the end of cell 10.
      const uint64_t first = starts[static_cast<size_t>(row) * side + static_cast<size_t>(fromColumn)];
      const uint64_t last = starts[static_cast<size_t>(row) * side + static_cast<size_t>(toColumn) + 1];
      bytes.resize((last - first) * PointBytes);
      if (::fseeko(file.get(), static_cast<off_t>(pointsAt + first * PointBytes), SEEK_SET) != 0)
        Unusable(indexName, "cut short");
      take(bytes.data(), bytes.size());
      for (size_t at = 0; at < bytes.size(); at += PointBytes) {
        double x, y;
        int32_t record;
        std::memcpy(&x, &bytes[at], 8);
        std::memcpy(&y, &bytes[at + 8], 8);
        std::memcpy(&record, &bytes[at + 16], 4);
        if (record < 0 || record >= head.recordCount) Unusable(indexName, "not a tile index");
        // Cells on the window's edge reach beyond it, so each point is still tested by itself.
        if (!window.Reads(x, y)) continue;
        kept.xs.push_back(x);
        kept.ys.push_back(y);
        kept.records.push_back(record);
      }
    }
  }
  // In record order, as a stream keeps them.
  std::vector<size_t> order(kept.xs.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  // Sorts positions instead of points, so that one order can be applied to all three arrays and
  // each coordinate pair stays with its record.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return kept.records[a] < kept.records[b]; });
  PointArray<double> xs(order.size()), ys(order.size());
  PointArray<int32_t> records(order.size());
  for (size_t k = 0; k < order.size(); ++k) {
    xs[k] = kept.xs[order[k]];
    ys[k] = kept.ys[order[k]];
    records[k] = kept.records[order[k]];
  }
  kept.xs = std::move(xs);
  kept.ys = std::move(ys);
  kept.records = std::move(records);
  read = std::move(kept);
  StreamedHeader header{};
  header.shapeType = head.shapeType;
  header.recordCount = head.recordCount;
  std::copy(head.minBound, head.minBound + 4, header.minBound);
  std::copy(head.maxBound, head.maxBound + 4, header.maxBound);
  return header;
}
