// -neighbours: the weights file against the tool's own -fid edges, and as
// libpysal reads it.
//
// The pairs must be the LEFT_FID/RIGHT_FID pairs of the edges of positive
// length, each edge counted once (an open bisector comes twice), with the
// shared length as the GWT weight; coincident points spread their group's
// neighbours; points without a cell are islands. libpysal (python3-libpysal)
// must read both files to the same pairs and weights.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "FolderFiles.h"
#include "LatticeSets.h"
#include "ShapeFixtures.h"
#include "ToolRun.h"

namespace {

// A file's neighbours: each id with its neighbours and their weights (1 for GAL).
using Weights = std::map<int, std::map<int, double>>;

// The pairs the -fid edges of positive length give, each edge once, and
// coincident records given their group's neighbours and each other (weight 0).
Weights FromEdges(const ShapeSet& edges, const Points& points) {
  const int left = edges.Field("LEFT_FID"), right = edges.Field("RIGHT_FID");
  std::map<std::pair<int, int>, std::set<std::array<double, 4>>> segments;
  for (size_t k = 0; k < edges.shapes.size(); ++k) {
    const auto& s = edges.shapes[k];
    if (s.xs[0] == s.xs[1] && s.ys[0] == s.ys[1]) continue;
    const int a = edges.Integer(k, left), b = edges.Integer(k, right);
    // Drawn either way; an open bisector comes twice, the same.
    std::array<double, 4> segment{s.xs[0], s.ys[0], s.xs[1], s.ys[1]};
    if (std::make_pair(segment[2], segment[3]) < std::make_pair(segment[0], segment[1])) {
      segment = {segment[2], segment[3], segment[0], segment[1]};
    }
    segments[{std::min(a, b), std::max(a, b)}].insert(segment);
  }
  std::map<Point, std::vector<int>> groups;  // by place, records ascending
  for (int r = 0; r < static_cast<int>(points.size()); ++r) groups[points[static_cast<size_t>(r)]].push_back(r);
  std::map<int, const std::vector<int>*> groupOf;
  for (const auto& [place, members] : groups) groupOf[members.front()] = &members;
  Weights weights;
  for (int r = 0; r < static_cast<int>(points.size()); ++r) weights[r];
  for (const auto& [pair, pieces] : segments) {
    double length = 0;
    for (const auto& s : pieces) length += std::hypot(s[2] - s[0], s[3] - s[1]);
    for (int a : *groupOf.at(pair.first)) {
      for (int b : *groupOf.at(pair.second)) weights[a][b] = weights[b][a] = length;
    }
  }
  for (const auto& [place, members] : groups) {
    for (int a : members) {
      for (int b : members) {
        if (a != b) weights[a][b] = 0;
      }
    }
  }
  return weights;
}

// A GAL or GWT file as the tool writes it, read line by line.
Weights ReadWeightsFile(const fs::path& name) {
  std::ifstream in(name);
  std::string header;
  std::getline(in, header);
  Weights weights;
  if (name.extension() == ".gal") {
    int id = 0, count = 0;
    while (in >> id >> count) {
      weights[id];
      for (int k = 0; k < count; ++k) {
        int other = 0;
        in >> other;
        weights[id][other] = 1;
      }
    }
  } else {
    int id = 0, other = 0;
    double weight = 0;
    while (in >> id >> other >> weight) weights[id][other] = weight;
  }
  return weights;
}

// The same file as libpysal reads it: "id neighbour weight" lines, and an
// island as "id" alone.
const char* const ReadWithPysal = R"(
import sys, warnings
warnings.simplefilter("ignore")
import libpysal
w = libpysal.io.open(sys.argv[1]).read()
for i in sorted(w.neighbors, key=int):
    if not w.neighbors[i]:
        print(int(i))
    for j, weight in zip(w.neighbors[i], w.weights[i]):
        print(int(i), int(j), repr(float(weight)))
)";

Weights ReadWithLibpysal(const fs::path& name, const fs::path& work) {
  const ProgramResult run = RunProgram(PYTHON3_BINARY, {"-c", ReadWithPysal, name.string()}, work);
  EXPECT_EQ(run.status, 0) << "python3-libpysal reads the file: " << run.err;
  Weights weights;
  std::istringstream lines(run.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    int id = 0, other = 0;
    double weight = 0;
    words >> id;
    weights[id];
    if (words >> other >> weight) weights[id][other] = weight;
  }
  return weights;
}

// Pairs alike, weights to a few roundings of the lengths' sums, give or take
// `slack` in input units.
void ExpectSameWeights(const Weights& actual, const Weights& expected, bool weighted, const std::string& what,
                       double slack = 0) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (const auto& [id, neighbours] : expected) {
    ASSERT_TRUE(actual.count(id)) << what << ": id " << id;
    const auto& got = actual.at(id);
    ASSERT_EQ(got.size(), neighbours.size()) << what << ": neighbours of " << id;
    for (const auto& [other, weight] : neighbours) {
      ASSERT_TRUE(got.count(other)) << what << ": " << id << " - " << other;
      if (weighted) {
        EXPECT_NEAR(got.at(other), weight, slack + 1e-12 * (1 + weight)) << what << ": " << id << " - " << other;
      }
    }
  }
}

// A GWT file has no line for an island.
Weights WithoutIslands(Weights weights) {
  for (auto id = weights.begin(); id != weights.end();) id = id->second.empty() ? weights.erase(id) : std::next(id);
  return weights;
}

// Runs the tool with -fid, the `args` and each kind of weights file, and
// judges the file, and libpysal's reading of it, against the edges. The
// expected weights, islands included.
Weights CheckAgainstEdges(const Points& points, const std::vector<std::string>& args, const fs::path& work) {
  Weights expected;
  for (const char* extension : {"gal", "gwt"}) {
    const std::string name = std::string("n.") + extension;
    std::vector<std::string> words = {"-fid", "-i", "in.shp", "-o", "edges.shp", "-neighbours", name};
    words.insert(words.end(), args.begin(), args.end());
    const ProgramResult run = RunTool(words, work);
    EXPECT_EQ(run.status, 0) << run.err;
    const bool weighted = std::string(extension) == "gwt";
    expected = FromEdges(ReadShapeSet(work / "edges"), points);
    const Weights shown = weighted ? WithoutIslands(expected) : expected;
    ExpectSameWeights(ReadWeightsFile(work / name), shown, weighted, name);
    ExpectSameWeights(ReadWithLibpysal(work / name, work), shown, weighted, name + " through libpysal");
  }
  return expected;
}

struct NeighbourCase {
  const char* name;
  Points points;
};

void PrintTo(const NeighbourCase& row, std::ostream* os) { *os << row.name; }

class NeighboursTest : public testing::TestWithParam<NeighbourCase> {};

TEST_P(NeighboursTest, AreTheEdgesOfPositiveLengthAndReadBackWithLibpysal) {
  const Points& points = GetParam().points;
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", points);
  CheckAgainstEdges(points, {"-sf", "5"}, scratch.Work());
  // The cells' run finds the same neighbours from its own cell sides, whose
  // vertices are the circles' centres rounded once: the lengths differ by
  // float roundings of the coordinates (a float step at 1000 is 6e-5).
  const ProgramResult cells =
      RunTool({"-cells", "-sf", "5", "-i", "in.shp", "-o", "cells.shp", "-neighbours", "c.gwt"}, scratch.Work());
  ASSERT_EQ(cells.status, 0) << cells.err;
  ExpectSameWeights(ReadWeightsFile(scratch.Work() / "c.gwt"), ReadWeightsFile(scratch.Work() / "n.gwt"), true,
                    "cells against edges", 1e-3);
}

INSTANTIATE_TEST_SUITE_P(PointSets, NeighboursTest,
                         testing::Values(NeighbourCase{"Uniform", LatticeUniform(1500, 1000, 1)},
                                         NeighbourCase{"Clustered", LatticeClusters(20, 50)},
                                         NeighbourCase{"Grid", SquareGrid(25, 10)},
                                         NeighbourCase{"Collinear", CollinearPoints()},
                                         NeighbourCase{"Duplicates", WithRepeats(LatticeUniform(600, 1000, 11))}),
                         [](const testing::TestParamInfo<NeighbourCase>& info) { return std::string(info.param.name); });

// Inside a mask only the edges' pieces inside it count; points whose cells lie
// outside it, and points outside a small header's rectangle, are islands.
TEST(Neighbours, CountOnlyWhatLiesInsideTheClipArea) {
  ScratchDir scratch;
  const Points points = LatticeUniform(400, 1000, 5);
  WritePoints(scratch.Work() / "in", points);
  WritePolygonShapes(scratch.Work() / "mask", {{{{100, 100}, {100, 600}, {500, 600}, {500, 100}, {100, 100}}}});
  const Weights expected = CheckAgainstEdges(points, {"-clip", "mask.shp"}, scratch.Work());
  const auto islands = std::count_if(expected.begin(), expected.end(), [](const auto& id) { return id.second.empty(); });
  EXPECT_GT(islands, 100) << "most cells lie outside the mask";

  WritePoints(scratch.Work() / "far", {{1, 1}, {2, 1}, {1, 2}, {50, 50}, {60, 50}});
  SetHeaderBounds(scratch.Work() / "far", 0, 0, 3, 3);
  ASSERT_EQ(RunTool({"-i", "far.shp", "-o", "e.shp", "-neighbours", "far.gal"}, scratch.Work()).status, 0);
  EXPECT_EQ(ReadFile(scratch.Work() / "far.gal"), "5\n0 2\n1 2\n1 2\n0 2\n2 2\n0 1\n3 0\n\n4 0\n\n");
}

// Without -o the weights file is the run's one output, the same as beside the edges.
TEST(Neighbours, WithoutAnOutputNameAreWrittenAlone) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", LatticeUniform(300, 1000, 9));
  ASSERT_EQ(RunTool({"-i", "in.shp", "-neighbours", "alone.gwt"}, scratch.Work()).status, 0);
  std::vector<std::string> names = ListFiles(scratch.Work());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"alone.gwt", "in.shp", "in.shx"}));
  ASSERT_EQ(RunTool({"-i", "in.shp", "-o", "e.shp", "-neighbours", "beside.gwt"}, scratch.Work()).status, 0);
  EXPECT_EQ(ReadFile(scratch.Work() / "alone.gwt"), ReadFile(scratch.Work() / "beside.gwt"));
}

// Merged points are said once a run, whether the weights file is its one
// output or comes beside the edges from a sweep of its own.
TEST(Neighbours, SayMergedPointsOnce) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {1, 1}});
  for (const std::vector<std::string>& output : {std::vector<std::string>{}, {"-o", "e.shp"}, {"-cells", "-o", "c.shp"}}) {
    std::vector<std::string> words = {"-i", "in.shp", "-neighbours", "w.gal"};
    words.insert(words.end(), output.begin(), output.end());
    const ProgramResult run = RunTool(words, scratch.Work());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "Merged 1 coincident points.\n") << words.size();
  }
}

// On a grid four cells meet at every inner vertex: the diagonal points touch
// there only, and are no neighbours; the middle point has its four.
TEST(Neighbours, CellsTouchingAtAVertexAreNoNeighbours) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}});
  ASSERT_EQ(RunTool({"-i", "in.shp", "-sf", "10", "-neighbours", "grid.gal"}, scratch.Work()).status, 0);
  EXPECT_EQ(ReadFile(scratch.Work() / "grid.gal"),
            "9\n0 2\n1 3\n1 3\n0 2 4\n2 2\n1 5\n3 3\n0 4 6\n4 4\n1 3 5 7\n5 3\n2 4 8\n6 2\n3 7\n7 3\n4 6 8\n8 2\n5 7\n");
}

// Names that would lose data, or say no format, stop the run before anything is written.
TEST(Neighbours, RefuseNamesThatAreNoWeightsFile) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", {{0, 0}, {1, 0}, {0, 1}});
  const struct {
    std::vector<std::string> args;
    const char* message;
  } rows[] = {
      {{"-neighbours", "n.txt"}, "The neighbours file must end in .gal or .gwt: n.txt\n"},
      {{"-neighbours"}, "Neighbours file name is missing after -neighbours. Can't proceed!\n"},
      {{"-f", "CSV", "-o", "out.gal", "-neighbours", "out.gal"}, "The neighbours file would replace the output: out.gal\n"},
      {{"-cells", "-delaunay"}, "-cells and -delaunay write different shapes; choose one. Can't proceed!\n"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"-i", "in.shp"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    if (std::find(args.begin(), args.end(), "-o") == args.end()) args.insert(args.end(), {"-o", "out.shp"});
    const ProgramResult run = RunTool(args, scratch.Work());
    EXPECT_EQ(run.status, 1) << row.message;
    EXPECT_EQ(run.err, row.message);
    for (const std::string& name : ListFiles(scratch.Work())) EXPECT_EQ(name.rfind("in.", 0), 0u) << name;
  }
}

}  // namespace
