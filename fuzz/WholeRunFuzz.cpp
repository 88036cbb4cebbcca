// Whole-run fuzz target: the fuzzer's bytes become an input .shp/.shx pair in a
// scratch folder, and the whole run goes over it in this process through
// RunTool, as main calls it, with a margin and, by bits of the first byte,
// -debug, -fid and -cells. The only allowed outcomes:
//   - the run finishes, and the output set is a well-formed Arc (with -cells,
//     Polygon) shapefile with a table row per shape and every vertex finite and
//     inside the clip rectangle;
//   - the run stops, its last line on standard error is one of the tool's error
//     messages, and no output file was created.
// Anything else is reported through Violation (Violation.h), with the run's console.
//
// The bytes describe a file rather than being one, so mutations keep reaching the
// reader and the generator: a header (shape type, honest or made-up bounds, an
// index or none), records made like the generator target's points (raw doubles,
// lattices, duplicates, runs, float-step neighbours, null and foreign records),
// then damage applied to the written bytes (bytes overwritten, files cut short).
// One header bit instead takes the rest of the bytes as the two files verbatim.
#include <shapefil.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "ByteReader.h"
#include "FolderFiles.h"
#include "Messages.h"
#include "Points.h"
#include "Run.h"
#include "ScratchDir.h"
#include "ShapeSet.h"
#include "Violation.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t MaxRecords = 2048;

// Little- and big-endian fields of the shapefile format.
void PutLittle32(std::string& out, int32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
}
void PutBig32(std::string& out, int32_t value) {
  for (int i = 3; i >= 0; --i) out += static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
}
void PutDouble(std::string& out, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) out += static_cast<char>(bits >> (8 * i));
}

struct Record {
  int type;                // SHPT_NULL, SHPT_POINT, SHPT_POINTZ, SHPT_POINTM or SHPT_MULTIPOINT
  double x = 0, y = 0;     // the vertex; MultiPoint repeats it `count` times
  int count = 1;
};

std::string Content(const Record& r) {
  std::string out;
  PutLittle32(out, r.type);
  switch (r.type) {
    case SHPT_POINT:
      PutDouble(out, r.x);
      PutDouble(out, r.y);
      break;
    case SHPT_POINTZ:
    case SHPT_POINTM:
      PutDouble(out, r.x);
      PutDouble(out, r.y);
      PutDouble(out, 0);
      if (r.type == SHPT_POINTZ) PutDouble(out, 0);
      break;
    case SHPT_MULTIPOINT:
      for (double bound : {r.x, r.y, r.x, r.y}) PutDouble(out, bound);
      PutLittle32(out, r.count);
      for (int i = 0; i < r.count; ++i) {
        PutDouble(out, r.x);
        PutDouble(out, r.y);
      }
      break;
  }
  return out;
}

std::string Header(int fileType, int32_t lengthBytes, const double bounds[4]) {
  std::string out;
  PutBig32(out, 9994);
  for (int i = 0; i < 5; ++i) PutBig32(out, 0);
  PutBig32(out, lengthBytes / 2);
  PutLittle32(out, 1000);
  PutLittle32(out, fileType);
  for (int i = 0; i < 4; ++i) PutDouble(out, bounds[i]);
  for (int i = 0; i < 4; ++i) PutDouble(out, 0);
  return out;
}

struct InputFiles {
  std::string shp, shx;
  bool withIndex = true;
};

const int FileTypes[] = {SHPT_POINT, SHPT_POINT, SHPT_POINT, SHPT_POINT, SHPT_POINT,
                         SHPT_POINTZ, SHPT_POINTM, SHPT_MULTIPOINT, SHPT_ARC, 77};

const double SpecialValues[] = {
    0.0, -0.0, 1.0, -1.0, 0.5, 500000.0, 4500000.0, 1e30, -1e30, 1e-30, 1e15, 1e-15, 3.4e38, 1e39,
    std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(), -1e-300};
constexpr size_t SpecialCount = sizeof SpecialValues / sizeof SpecialValues[0];

double Special(uint8_t byte) { return SpecialValues[byte % SpecialCount]; }

std::vector<Record> MakeRecords(ByteReader& in) {
  const double unit = std::ldexp(1.0, static_cast<int>(in.Byte() % 161) - 80);
  const double offsetX = Special(in.Byte()), offsetY = Special(in.Byte());
  std::vector<Record> records;
  const size_t wanted = in.Word() % MaxRecords;
  auto point = [&records](double x, double y) {
    Record r{SHPT_POINT};
    r.x = x;
    r.y = y;
    records.push_back(r);
  };
  while (records.size() < wanted && !in.AtEnd()) {
    const uint8_t maker = in.Byte();
    const bool empty = records.empty();
    const Record& earlier = empty ? Record{SHPT_POINT} : records[in.Byte() % records.size()];
    switch (maker % 8) {
      case 0: {
        const double x = in.RawDouble();
        point(x, in.RawDouble());
        break;
      }
      case 1: {
        const int i = in.SignedByte(), j = in.SignedByte();
        point(offsetX + i * unit, offsetY + j * unit);
        break;
      }
      case 2:
        point(earlier.x, earlier.y);
        break;
      case 3: {  // a collinear run
        const int dx = in.SignedByte(), dy = in.SignedByte(), count = in.Byte() % 64 + 2;
        const double x0 = earlier.x, y0 = earlier.y;
        for (int k = 1; k <= count && records.size() < MaxRecords; ++k) point(x0 + k * dx * unit, y0 + k * dy * unit);
        break;
      }
      case 4: {  // one float step away, which the generator's frame may merge
        const uint8_t how = in.Byte();
        const double inf = std::numeric_limits<double>::infinity();
        float x = static_cast<float>(earlier.x), y = static_cast<float>(earlier.y);
        if (how & 1) x = std::nextafter(x, (how & 2) ? static_cast<float>(inf) : -static_cast<float>(inf));
        if (how & 4) y = std::nextafter(y, (how & 8) ? static_cast<float>(inf) : -static_cast<float>(inf));
        point(x, y);
        break;
      }
      case 5: {
        const double x = Special(in.Byte());
        point(x, Special(in.Byte()));
        break;
      }
      case 6: {  // a grid, square or hexagonal
        const uint8_t shape = in.Byte();
        const int columns = shape % 8 + 2, rows = (shape >> 3) % 8 + 2;
        const bool hexagonal = shape & 0x80;
        for (int r = 0; r < rows; ++r) {
          for (int c = 0; c < columns && records.size() < MaxRecords; ++c) {
            point(offsetX + (c + (hexagonal && (r & 1) ? 0.5 : 0)) * unit,
                  offsetY + r * unit * (hexagonal ? std::sqrt(3.0) / 2 : 1));
          }
        }
        break;
      }
      case 7: {  // a record of another kind
        const uint8_t kind = in.Byte();
        const int types[] = {SHPT_NULL, SHPT_POINTZ, SHPT_POINTM, SHPT_MULTIPOINT};
        Record r{types[kind % 4]};
        r.x = earlier.x;
        r.y = earlier.y;
        r.count = kind / 4 % 3 + 1;
        records.push_back(r);
        break;
      }
    }
  }
  return records;
}

InputFiles MakeInput(ByteReader& in) {
  const uint8_t layout = in.Byte();
  InputFiles files;
  if (layout & 0x80) {  // the bytes themselves
    const size_t shpSize = in.Word();
    const std::string rest = in.Rest();
    files.shp = rest.substr(0, std::min(shpSize, rest.size()));
    files.shx = rest.substr(files.shp.size());
    files.withIndex = layout & 1;
    return files;
  }
  const int fileType = FileTypes[in.Byte() % (sizeof FileTypes / sizeof FileTypes[0])];
  const std::vector<Record> records = MakeRecords(in);

  double bounds[4] = {0, 0, 0, 0};  // min x, min y, max x, max y
  if (layout & 2) {
    for (double& bound : bounds) bound = (layout & 4) ? in.RawDouble() : Special(in.Byte());
  } else {
    bool first = true;
    for (const Record& r : records) {
      if (r.type == SHPT_NULL) continue;
      if (first || r.x < bounds[0]) bounds[0] = r.x;
      if (first || r.y < bounds[1]) bounds[1] = r.y;
      if (first || r.x > bounds[2]) bounds[2] = r.x;
      if (first || r.y > bounds[3]) bounds[3] = r.y;
      first = false;
    }
  }

  std::string body, index;
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string content = Content(records[i]);
    PutBig32(index, static_cast<int32_t>((100 + body.size()) / 2));
    PutBig32(index, static_cast<int32_t>(content.size() / 2));
    PutBig32(body, static_cast<int32_t>(i + 1));
    PutBig32(body, static_cast<int32_t>(content.size() / 2));
    body += content;
  }
  files.shp = Header(fileType, static_cast<int32_t>(100 + body.size()), bounds) + body;
  files.shx = Header(fileType, static_cast<int32_t>(100 + index.size()), bounds) + index;
  files.withIndex = !(layout & 8);

  // Damage: bytes overwritten anywhere, and either file cut short.
  while (!in.AtEnd()) {
    const uint8_t kind = in.Byte();
    const uint16_t where = in.Word();
    const uint8_t value = in.Byte();
    std::string& file = (kind & 1) ? files.shx : files.shp;
    if (file.empty()) continue;
    if (kind & 2) {
      file.resize(where % file.size());
    } else {
      file[where % file.size()] = static_cast<char>(value);
    }
  }
  return files;
}

// Runs `body` with standard output and error going to `log`.
template <typename Body>
bool Captured(const fs::path& log, Body body) {
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = dup(1), savedErr = dup(2);
  FILE* file = std::fopen(log.c_str(), "w");
  if (file == nullptr || savedOut < 0 || savedErr < 0) std::abort();
  dup2(fileno(file), 1);
  dup2(fileno(file), 2);
  const bool result = body();
  std::cout.flush();
  std::fflush(stdout);
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(savedOut);
  close(savedErr);
  std::fclose(file);
  return result;
}

[[noreturn]] void Fail(const std::string& what, const std::string& console) {
  Violation(what + "\n--- the run's console:\n" + console + "---");
}

// The last line must be an error of the tool's table: its text up to the value.
bool EndsWithErrorMessage(const std::string& console) {
  if (console.empty() || console.back() != '\n') return false;
  const size_t start = console.rfind('\n', console.size() - 2);
  const std::string last = console.substr(start == std::string::npos ? 0 : start + 1);
  for (const MessageEntry& entry : kMessages) {
    if (entry.severity != Severity::Error) continue;
    const std::string text = entry.text;
    const std::string fixed = text.substr(0, text.find("{}"));
    if (last.compare(0, fixed.size(), fixed) == 0) return true;
  }
  return false;
}

// The rectangle the run clips to, in input coordinates, from the input's header.
struct InputRect {
  double minX, maxX, minY, maxY, slack;
};

InputRect ClipRectOf(const fs::path& input, int percent) {
  SHPHandle shapes = SHPOpen(input.c_str(), "rb");
  if (shapes == nullptr) std::abort();  // the run just read it
  int count = 0;
  double minBound[4], maxBound[4];
  SHPGetInfo(shapes, &count, nullptr, minBound, maxBound);
  // The run's frame is centred on the points, and the rectangle is rounded to
  // float there: a header far from its points moves the rectangle's sides by up
  // to a float step at that distance.
  double farthestPoint = 0;
  for (int i = 0; i < count; ++i) {
    SHPObject* shape = SHPReadObject(shapes, i);
    for (int v = 0; shape != nullptr && v < shape->nVertices; ++v) {
      for (double value : {shape->padfX[v], shape->padfY[v]}) {
        if (std::isfinite(value)) farthestPoint = std::fmax(farthestPoint, std::fabs(value));
      }
    }
    SHPDestroyObject(shape);
  }
  SHPClose(shapes);
  const Bounds clip = WidenedBounds(Bounds{minBound[0], minBound[1], maxBound[0], maxBound[1]}, percent);
  // A header may give its bounds the wrong way round; the generator takes the
  // two sides of each axis in either order.
  InputRect r{std::fmin(clip.minX, clip.maxX), std::fmax(clip.minX, clip.maxX), std::fmin(clip.minY, clip.maxY),
              std::fmax(clip.minY, clip.maxY), 0};
  // The run computes in floats: allow a few roundings at the largest magnitude.
  const double magnitude = std::fmax(std::fmax(std::fabs(r.minX), std::fabs(r.maxX)),
                                     std::fmax(std::fabs(r.minY), std::fabs(r.maxY)));
  r.slack = std::ldexp(magnitude + farthestPoint, -21) + std::numeric_limits<float>::denorm_min();
  return r;
}

// The output the switches asked for: an Arc set with a row per shape (and the
// two site fields with -fid), or with -cells a Polygon set whose rows start with
// the four cell fields (the input here has no table of its own).
void CheckOutput(const fs::path& folder, const InputRect& r, bool withSiteRecords, bool cells,
                 const std::string& console) {
  const ShapeSet set = ReadShapeSet(folder / "out");
  if (!set.opened) Fail("finished, but the output set does not open", console);
  const size_t fields = cells ? 4 : (withSiteRecords ? 4 : 2);
  if (set.shapeType != (cells ? SHPT_POLYGON : SHPT_ARC) || set.rows.size() != set.shapes.size() ||
      set.fieldNames.size() != fields) {
    Fail("finished, but the output is not an Arc set with a row per shape", console);
  }
  for (size_t i = 0; i < set.shapes.size(); ++i) {
    const ShapeSet::Shape& shape = set.shapes[i];
    const bool wellFormed = cells ? shape.partStarts.size() == 1 && shape.xs.size() >= 4 : shape.xs.size() == 2;
    if (!wellFormed) Fail("output shape " + std::to_string(i) + " is unreadable", console);
    for (int v = 0; v < 2; ++v) {
      const double x = shape.xs[v], y = shape.ys[v];
      if (!std::isfinite(x) || !std::isfinite(y) || x < r.minX - r.slack || x > r.maxX + r.slack ||
          y < r.minY - r.slack || y > r.maxY + r.slack) {
        char text[320];
        std::snprintf(text, sizeof text, "output shape %zu has vertex (%.17g, %.17g) outside [%.17g, %.17g] x [%.17g, %.17g]",
                      i, x, y, r.minX, r.maxX, r.minY, r.maxY);
        Fail(text, console);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const uint8_t setup = in.Byte();
  const int percent = setup % 101;
  const bool debugMode = setup & 0x80;
  const bool withSiteRecords = setup & 0x40;
  const bool cells = setup & 0x20;
  const InputFiles files = MakeInput(in);

  const ScratchDir scratch;
  const fs::path& folder = scratch.Work();
  WriteFile(folder / "in.shp", files.shp);
  if (files.withIndex) WriteFile(folder / "in.shx", files.shx);

  const fs::path log = folder / "console.txt";
  const bool finished = Captured(log, [&] {
    const std::string input = (folder / "in.shp").string();
    const std::string output = (folder / "out.shp").string();
    const std::string margin = std::to_string(percent);
    std::vector<const char*> words = {"cellquill", "-i", input.c_str(), "-o", output.c_str(),
                                      "-sf", margin.c_str()};
    if (debugMode) words.push_back("-debug");
    if (withSiteRecords) words.push_back("-fid");
    if (cells) words.push_back("-cells");
    return RunTool(static_cast<int>(words.size()), words.data()) == 0;
  });
  const std::string console = ReadFile(log);

  if (finished) {
    CheckOutput(folder, ClipRectOf(folder / "in.shp", percent), withSiteRecords, cells, console);
  } else {
    if (!EndsWithErrorMessage(console)) Fail("stopped without an error message", console);
    for (const char* extension : {".shp", ".shx", ".dbf", ".prj"}) {
      if (fs::exists(folder / ("out" + std::string(extension)))) Fail("stopped, but created an output file", console);
    }
  }
  return 0;
}
