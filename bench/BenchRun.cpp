// benchrun: runs every benchmark input through cellquill (as a shapefile, and with
// -f GPKG and -f FlatGeobuf, each against the shapefile run plus ogr2ogr's
// conversion of its output to the same format), the I/O floor (buffered and
// stdio hooks) and the GEOS peer, then through cellquill -cells and the GEOS peer's cells, then
// through cellquill -fid, -neighbours (a GWT file alone) and
// -delaunay, and prints wall times, peak memory and ratios.
//
//   benchrun --programs DIR --data DIR [--cellquill PATH] [--only NAME,...]
//            [--timeout SECONDS] [--geos-max POINTS] [--memory-gb GB]
//            [--phases NAME,...|none] [--phase-baseline PATH]
//
// "--only none" runs no input through the programs, for the phase table alone.
// Each program runs as a child of its own: the wall time is taken around fork and
// wait4, the peak resident memory is the child's own ru_maxrss. A program runs up
// to 5 times, fewer once its runs add up to 20 s (so the slow ones run once); a
// run over the timeout is killed and reported, and so is a failing one. Inputs are
// made on first use in the data folder; outputs are removed after each run.
//
// The phase table then splits the job on the --phases inputs (uniform-1m unless
// asked otherwise): the whole job, Generate alone (generatetime's own figure) and
// the raw-bytes floor (iofloor -raw, as many edges as the job wrote), run in turn
// so that the machine's load falls on all three alike, with the job over the
// sum of the other two. With --phase-baseline, another cellquill (an earlier
// build) runs the same job in each round too, and the table gives both jobs'
// ratios.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BenchShapes.h"
#include "Distributions.h"

namespace {

constexpr int MaxRuns = 5;
constexpr double RunBudgetSeconds = 20.0;
constexpr const char* MarginPercent = "5";

struct Settings {
  std::string programs;
  std::string data;
  std::string cellquill;
  std::vector<std::string> only;
  double timeoutSeconds = 300.0;
  long geosMaxPoints = 1000000;
  double memoryGb = 16.0;
  std::vector<std::string> phases = {"uniform-1m"};
  std::string phaseBaseline;  // another cellquill, for the jobs' ratio; empty: none
};

struct ChildRun {
  bool finished = false;  // false: killed at the timeout
  int status = 0;
  double wallSeconds = 0.0;
  long peakKiB = 0;
};

// The runs of one program on one input.
struct Measurement {
  std::vector<double> walls;
  long peakKiB = 0;
  std::string note;  // why there are no (more) runs: timeout, failure, skipped

  bool Measured() const { return !walls.empty(); }
  double Min() const { return *std::min_element(walls.begin(), walls.end()); }
  double Median() const {
    std::vector<double> sorted = walls;
    std::sort(sorted.begin(), sorted.end());
    const size_t half = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
  }
};

const char* const ProgramNames[] = {"cellquill",         "floor",
                                    "stdio floor",       "GEOS",
                                    "cellquill -f GPKG", "cellquill -f FlatGeobuf",
                                    "cellquill cells",   "GEOS cells",
                                    "cellquill -fid",    "cellquill -neighbours",
                                    "cellquill -delaunay", "ogr2ogr GPKG",
                                    "ogr2ogr FlatGeobuf"};
enum Program {
  Cellquill,
  Floor,
  StdioFloor,
  Geos,
  CellquillGpkg,
  CellquillFlatGeobuf,
  CellquillCells,
  GeosCells,
  CellquillFid,
  CellquillNeighbours,
  CellquillDelaunay,
  ConvertGpkg,
  ConvertFlatGeobuf,
  ProgramCount
};

struct Row {
  const Distribution* input;
  long edges = -1;  // as many as cellquill wrote; estimated when it did not run
  bool edgesEstimated = false;
  Measurement programs[ProgramCount];
};

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// SIGCHLD is blocked in this process, so that sigtimedwait can wait for the
// child with a timeout.
ChildRun RunChild(const std::vector<std::string>& words, const Settings& settings,
                  const std::string& logName) {
  ChildRun run;
  const double start = Now();
  const pid_t pid = fork();
  if (pid == 0) {
    sigset_t childSignals;
    sigemptyset(&childSignals);
    sigprocmask(SIG_SETMASK, &childSignals, nullptr);
    const rlim_t memory = static_cast<rlim_t>(settings.memoryGb * 1024 * 1024 * 1024);
    const rlimit limit{memory, memory};
    setrlimit(RLIMIT_AS, &limit);
    const int log = open(logName.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return run;
  sigset_t childSignal;
  sigemptyset(&childSignal);
  sigaddset(&childSignal, SIGCHLD);
  int status = 0;
  rusage usage{};
  for (;;) {
    if (wait4(pid, &status, WNOHANG, &usage) == pid) {
      run.finished = true;
      break;
    }
    const double left = settings.timeoutSeconds - (Now() - start);
    if (left <= 0) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      break;
    }
    timespec wait{static_cast<time_t>(left), static_cast<long>((left - std::floor(left)) * 1e9)};
    sigtimedwait(&childSignal, nullptr, &wait);
  }
  run.wallSeconds = Now() - start;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peakKiB = usage.ru_maxrss;
  return run;
}

void RemoveOutputs(const std::string& stem) {
  for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg", ".gpkg", ".fgb", ".gwt"}) {
    std::remove((stem + extension).c_str());
  }
}

long FileSize(const std::string& name) {
  struct stat status;
  return stat(name.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : -1;
}

// Runs a program until it has run MaxRuns times or for RunBudgetSeconds in all.
// The outputs of the last run are kept for the caller to look at.
Measurement Measure(const std::string& label, const std::vector<std::string>& words,
                    const std::string& outputStem, const Settings& settings) {
  Measurement m;
  double spent = 0.0;
  while (static_cast<int>(m.walls.size()) < MaxRuns && spent < RunBudgetSeconds) {
    RemoveOutputs(outputStem);
    const ChildRun run = RunChild(words, settings, settings.data + "/bench.log");
    if (!run.finished) {
      char note[64];
      std::snprintf(note, sizeof note, "timeout (> %.0f s)", settings.timeoutSeconds);
      m.note = note;
    } else if (run.status != 0) {
      m.note = "failed, status " + std::to_string(run.status) + " (see bench.log)";
    }
    std::fprintf(stderr, "  %-12s run %zu: %8.3f s  %8.1f MB  %s\n", label.c_str(),
                 m.walls.size() + 1, run.wallSeconds, run.peakKiB / 1024.0, m.note.c_str());
    if (!m.note.empty()) break;
    m.walls.push_back(run.wallSeconds);
    m.peakKiB = std::max(m.peakKiB, run.peakKiB);
    spent += run.wallSeconds;
  }
  return m;
}

bool MakeInputIfMissing(const Distribution& d, const std::string& name) {
  if (FileSize(name) > 0 && FileSize(name.substr(0, name.size() - 4) + ".shx") > 0) return true;
  std::fprintf(stderr, "making %s\n", name.c_str());
  std::vector<double> xs, ys;
  MakePoints(d, xs, ys);
  return WritePointSet(name, BenchHooks(true), xs, ys);
}

// The cells of the same input, by cellquill -cells and by the GEOS peer's -cells,
// both cut to the same widened bounds.
void MeasureCells(const std::string& input, const std::string& out, const Settings& settings,
                  Row& row) {
  if (access(settings.cellquill.c_str(), X_OK) == 0) {
    row.programs[CellquillCells] = Measure(
        "cells",
        {settings.cellquill, "-cells", "-i", input, "-o", out + ".shp", "-sf", MarginPercent}, out,
        settings);
  } else {
    row.programs[CellquillCells].note = "not built: " + settings.cellquill;
  }
  if (row.input->pointCount > settings.geosMaxPoints) {
    row.programs[GeosCells].note =
        "skipped above " + std::to_string(settings.geosMaxPoints) + " points (memory)";
  } else {
    row.programs[GeosCells] = Measure("GEOS cells",
                                      {settings.programs + "/geospeer", "-cells", "-i", input, "-o",
                                       out + ".shp", "-sf", MarginPercent},
                                      out, settings);
  }
}

// The neighbours and the Delaunay triangles of the same input, each against the
// edge run with -fid, which names every edge's two points as they do.
void MeasureAdjacency(const std::string& input, const std::string& out, const Settings& settings, Row& row) {
  if (access(settings.cellquill.c_str(), X_OK) != 0) {
    for (Program p : {CellquillFid, CellquillNeighbours, CellquillDelaunay}) {
      row.programs[p].note = "not built: " + settings.cellquill;
    }
    return;
  }
  row.programs[CellquillFid] = Measure(
      "cellquill -fid", {settings.cellquill, "-fid", "-i", input, "-o", out + ".shp", "-sf", MarginPercent}, out,
      settings);
  row.programs[CellquillNeighbours] =
      Measure("cellquill -neighbours",
              {settings.cellquill, "-i", input, "-sf", MarginPercent, "-neighbours", out + ".gwt"},
              out, settings);
  row.programs[CellquillDelaunay] = Measure(
      "cellquill -delaunay", {settings.cellquill, "-delaunay", "-i", input, "-o", out + ".shp", "-sf", MarginPercent},
      out, settings);
}

// GDAL's own speed on the same content: ogr2ogr converting the shapefile run's
// output (kept from its last run) to each format, as cellquill writes it: no
// spatial index, the GeoPackage in one transaction with SQLite's journal and
// syncs off and its largest pages. With the shapefile run it is the floor the
// GDAL outputs are held to.
void MeasureConversions(const std::string& out, const Settings& settings, Row& row) {
  const std::string converted = settings.data + "/converted";
  row.programs[ConvertGpkg] =
      Measure("ogr2ogr GPKG",
              {"/usr/bin/env", "ogr2ogr", "--config", "OGR_SQLITE_JOURNAL", "OFF", "--config",
               "OGR_SQLITE_SYNCHRONOUS", "OFF", "--config", "OGR_SQLITE_PRAGMA", "page_size=65536", "-gt",
               "unlimited", "-lco", "SPATIAL_INDEX=NO", "-f", "GPKG", converted + ".gpkg", out + ".shp"},
              converted, settings);
  row.programs[ConvertFlatGeobuf] = Measure(
      "ogr2ogr FlatGeobuf",
      {"/usr/bin/env", "ogr2ogr", "-lco", "SPATIAL_INDEX=NO", "-f", "FlatGeobuf", converted + ".fgb", out + ".shp"},
      converted, settings);
  RemoveOutputs(converted);
}

Row RunInput(const Distribution& d, const Settings& settings) {
  Row row;
  row.input = &d;
  const std::string input = settings.data + "/" + d.name + ".shp";
  const std::string out = settings.data + "/out";
  std::fprintf(stderr, "%s (%d points)\n", d.name, d.pointCount);
  if (!MakeInputIfMissing(d, input)) {
    for (Measurement& m : row.programs) m.note = "no input";
    return row;
  }

  if (access(settings.cellquill.c_str(), X_OK) == 0) {
    row.programs[Cellquill] = Measure(
        "cellquill", {settings.cellquill, "-i", input, "-o", out + ".shp", "-sf", MarginPercent},
        out, settings);
    if (row.programs[Cellquill].Measured()) {
      row.edges = (FileSize(out + ".shx") - 100) / 8;
      MeasureConversions(out, settings, row);
    }
    // The same run written through GDAL, whose formats have no 2 GB limit.
    row.programs[CellquillGpkg] = Measure(
        "cellquill -f GPKG",
        {settings.cellquill, "-i", input, "-o", out + ".gpkg", "-f", "GPKG", "-sf", MarginPercent}, out,
        settings);
    row.programs[CellquillFlatGeobuf] = Measure(
        "cellquill -f FlatGeobuf",
        {settings.cellquill, "-i", input, "-o", out + ".fgb", "-f", "FlatGeobuf", "-sf", MarginPercent},
        out, settings);
  } else {
    row.programs[Cellquill].note = "not built: " + settings.cellquill;
  }
  if (row.edges < 0) {  // about three edges per site, as for uniform points
    row.edges = 3L * d.pointCount;
    row.edgesEstimated = true;
  }
  MeasureCells(input, out, settings, row);
  MeasureAdjacency(input, out, settings, row);

  const std::string floor = settings.programs + "/iofloor";
  const std::string edges = std::to_string(row.edges);
  row.programs[Floor] =
      Measure("floor", {floor, "-i", input, "-o", out + ".shp", "-edges", edges}, out, settings);
  row.programs[StdioFloor] = Measure(
      "stdio floor", {floor, "-i", input, "-o", out + ".shp", "-edges", edges, "-stdio"}, out,
      settings);

  if (d.pointCount > settings.geosMaxPoints) {
    row.programs[Geos].note =
        "skipped above " + std::to_string(settings.geosMaxPoints) + " points (memory)";
  } else {
    row.programs[Geos] = Measure(
        "GEOS",
        {settings.programs + "/geospeer", "-i", input, "-o", out + ".shp", "-sf", MarginPercent},
        out, settings);
  }
  RemoveOutputs(out);
  return row;
}

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Ratio(const Measurement& numerator, const Measurement& denominator) {
  if (!numerator.Measured() || !denominator.Measured()) return "-";
  return Fixed(numerator.Min() / denominator.Min(), 3);
}

// A GDAL output's time over its floor: the shapefile run plus ogr2ogr's conversion.
std::string ConversionRatio(const Measurement& output, const Measurement& shapefile, const Measurement& conversion) {
  if (!output.Measured() || !shapefile.Measured() || !conversion.Measured()) return "-";
  return Fixed(output.Min() / (shapefile.Min() + conversion.Min()), 3);
}

std::string MachineLine() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line, model = "unknown CPU";
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("model name", 0) == 0) {
      model = line.substr(line.find(':') + 2);
      break;
    }
  }
  utsname system{};
  uname(&system);
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  const double memoryGb =
      static_cast<double>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE) / (1 << 30);
  return model + ", " + std::to_string(cores) + " cores, " + Fixed(memoryGb, 0) + " GB, " +
         system.sysname + " " + system.release;
}

void PrintTables(const std::vector<Row>& rows) {
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
  std::printf("\nBenchmark of %s on %s\n", date, MachineLine().c_str());
  std::printf("Margin -sf %s; wall times in seconds; peak = the process's peak resident memory.\n\n",
              MarginPercent);
  std::printf("| input | points | edges | program | runs | wall min | wall median | peak MB | "
              "peak bytes/point |\n");
  std::printf("|---|---:|---:|---|---:|---:|---:|---:|---:|\n");
  for (const Row& row : rows) {
    const std::string edges = (row.edgesEstimated ? "~" : "") + std::to_string(row.edges);
    for (int p = 0; p < ProgramCount; ++p) {
      const Measurement& m = row.programs[p];
      std::printf("| %s | %d | %s | %s | ", row.input->name, row.input->pointCount,
                  edges.c_str(), ProgramNames[p]);
      if (m.Measured()) {
        std::printf("%zu | %s | %s | %s | %s |", m.walls.size(), Fixed(m.Min(), 3).c_str(),
                    Fixed(m.Median(), 3).c_str(), Fixed(m.peakKiB / 1024.0, 1).c_str(),
                    Fixed(m.peakKiB * 1024.0 / std::max(1, row.input->pointCount), 0).c_str());
        if (!m.note.empty()) std::printf(" then %s", m.note.c_str());
      } else {
        std::printf("0 | %s | | | |", m.note.c_str());
      }
      std::printf("\n");
    }
  }

  const Row* uniform = nullptr;
  for (const Row& row : rows) {
    if (std::strcmp(row.input->name, "uniform-1m") == 0) uniform = &row;
  }
  std::printf("\nRatios of minimum wall times; per point: cellquill's time per point over "
              "its time per point on uniform-1m.\n\n");
  std::printf("| input | cellquill/floor | cellquill/stdio floor | cellquill/GEOS | "
              "per point vs uniform-1m | GPKG/cellquill | FlatGeobuf/cellquill | "
              "GPKG/(cellquill + ogr2ogr) | FlatGeobuf/(cellquill + ogr2ogr) |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const Row& row : rows) {
    const Measurement& cellquill = row.programs[Cellquill];
    std::string perPoint = "-";
    if (uniform != nullptr && cellquill.Measured() && uniform->programs[Cellquill].Measured()) {
      perPoint = Fixed((cellquill.Min() / row.input->pointCount) /
                           (uniform->programs[Cellquill].Min() / uniform->input->pointCount),
                       2);
    }
    std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", row.input->name,
                Ratio(cellquill, row.programs[Floor]).c_str(),
                Ratio(cellquill, row.programs[StdioFloor]).c_str(),
                Ratio(cellquill, row.programs[Geos]).c_str(), perPoint.c_str(),
                Ratio(row.programs[CellquillGpkg], cellquill).c_str(),
                Ratio(row.programs[CellquillFlatGeobuf], cellquill).c_str(),
                ConversionRatio(row.programs[CellquillGpkg], cellquill, row.programs[ConvertGpkg]).c_str(),
                ConversionRatio(row.programs[CellquillFlatGeobuf], cellquill, row.programs[ConvertFlatGeobuf])
                    .c_str());
  }
  std::printf("\nfloor/stdio floor:");
  for (const Row& row : rows) {
    std::printf(" %s %s;", row.input->name,
                Ratio(row.programs[Floor], row.programs[StdioFloor]).c_str());
  }
  std::printf("\n");
}

// The cells' figures: their time against the edges' run of the same input, GEOS's
// cells against them, and their peak memory per point.
void PrintCellTable(const std::vector<Row>& rows) {
  std::printf("\nCells: ratios of minimum wall times (aims: cells/edges at most 1.5, GEOS "
              "cells/cells at least 30, at most 250 peak bytes per point).\n\n");
  std::printf("| input | cells/edges | GEOS cells/cells | cells peak bytes/point |\n");
  std::printf("|---|---:|---:|---:|\n");
  for (const Row& row : rows) {
    const Measurement& cells = row.programs[CellquillCells];
    const std::string perPoint =
        cells.Measured()
            ? Fixed(cells.peakKiB * 1024.0 / std::max(1, row.input->pointCount), 0)
            : "-";
    std::printf("| %s | %s | %s | %s |\n", row.input->name,
                Ratio(cells, row.programs[Cellquill]).c_str(),
                Ratio(row.programs[GeosCells], cells).c_str(), perPoint.c_str());
  }
}

// The neighbours' and the triangles' time against the -fid edge run, and their
// peak memory per point.
void PrintAdjacencyTable(const std::vector<Row>& rows) {
  std::printf("\nNeighbours (GWT) and Delaunay triangles: ratios of minimum wall times to the -fid edge run "
              "(aims: at most 1.3 each, under 150 peak bytes per point).\n\n");
  std::printf("| input | neighbours/-fid | delaunay/-fid | -fid peak bytes/point | neighbours peak bytes/point | "
              "delaunay peak bytes/point |\n");
  std::printf("|---|---:|---:|---:|---:|---:|\n");
  const auto perPoint = [](const Measurement& m, const Row& row) {
    return m.Measured() ? Fixed(m.peakKiB * 1024.0 / std::max(1, row.input->pointCount), 0) : std::string("-");
  };
  for (const Row& row : rows) {
    const Measurement& fid = row.programs[CellquillFid];
    std::printf("| %s | %s | %s | %s | %s | %s |\n", row.input->name,
                Ratio(row.programs[CellquillNeighbours], fid).c_str(),
                Ratio(row.programs[CellquillDelaunay], fid).c_str(), perPoint(fid, row).c_str(),
                perPoint(row.programs[CellquillNeighbours], row).c_str(),
                perPoint(row.programs[CellquillDelaunay], row).c_str());
  }
}

// The job split on one input: each figure the minimum over its runs.
struct PhaseRow {
  const Distribution* input;
  long edges = -1;
  Measurement job;       // cellquill -sf 5, wall
  Measurement generate;  // Generate alone, as generatetime reports it
  Measurement floor;     // iofloor -raw, wall
  Measurement baseline;  // the same job by --phase-baseline, wall
};

// Runs the job, Generate alone and the raw floor in turn, up to MaxRuns rounds or
// until the rounds add up to 3 * RunBudgetSeconds; a failing program ends its
// column, with its note.
PhaseRow RunPhases(const Distribution& d, const Settings& settings) {
  PhaseRow row;
  row.input = &d;
  const std::string input = settings.data + "/" + d.name + ".shp";
  const std::string out = settings.data + "/out";
  const std::string report = settings.data + "/generate.time";
  const std::string log = settings.data + "/bench.log";
  std::fprintf(stderr, "phases of %s\n", d.name);
  if (!MakeInputIfMissing(d, input)) {
    row.job.note = row.generate.note = row.floor.note = "no input";
    return row;
  }
  auto note = [&settings](const ChildRun& run) -> std::string {
    if (!run.finished) return "timeout (> " + Fixed(settings.timeoutSeconds, 0) + " s)";
    if (run.status != 0) return "failed, status " + std::to_string(run.status) + " (see bench.log)";
    return "";
  };
  double spent = 0.0;
  for (int round = 0; round < MaxRuns && spent < 3 * RunBudgetSeconds; ++round) {
    if (!row.job.note.empty() || !row.generate.note.empty() || !row.floor.note.empty()) break;
    RemoveOutputs(out);
    const ChildRun job = RunChild(
        {settings.cellquill, "-i", input, "-o", out + ".shp", "-sf", MarginPercent}, settings, log);
    row.job.note = note(job);
    if (!row.job.note.empty()) break;
    row.job.walls.push_back(job.wallSeconds);
    row.job.peakKiB = std::max(row.job.peakKiB, job.peakKiB);
    row.edges = (FileSize(out + ".shx") - 100) / 8;
    RemoveOutputs(out);
    if (!settings.phaseBaseline.empty()) {
      const ChildRun baseline = RunChild(
          {settings.phaseBaseline, "-i", input, "-o", out + ".shp", "-sf", MarginPercent}, settings,
          log);
      row.baseline.note = note(baseline);
      if (!row.baseline.note.empty()) break;
      row.baseline.walls.push_back(baseline.wallSeconds);
      row.baseline.peakKiB = std::max(row.baseline.peakKiB, baseline.peakKiB);
      RemoveOutputs(out);
    }

    std::remove(report.c_str());
    const ChildRun generate = RunChild({settings.programs + "/generatetime", "-i", input, "-sf",
                                        MarginPercent, "-report", report},
                                       settings, log);
    row.generate.note = note(generate);
    double generateSeconds = 0.0;
    std::ifstream figure(report);
    if (row.generate.note.empty() && !(figure >> generateSeconds)) row.generate.note = "no figure";
    if (row.generate.note.empty()) row.generate.walls.push_back(generateSeconds);

    const ChildRun floor = RunChild({settings.programs + "/iofloor", "-i", input, "-o",
                                     out + ".shp", "-edges", std::to_string(row.edges), "-raw"},
                                    settings, log);
    row.floor.note = note(floor);
    if (row.floor.note.empty()) row.floor.walls.push_back(floor.wallSeconds);
    std::fprintf(stderr, "  round %d: job %.3f s, Generate %.3f s, floor %.3f s\n", round + 1,
                 job.wallSeconds, generateSeconds, floor.wallSeconds);
    spent += job.wallSeconds + generate.wallSeconds + floor.wallSeconds;
    if (row.baseline.Measured()) spent += row.baseline.walls.back();
  }
  RemoveOutputs(out);
  std::remove(report.c_str());
  return row;
}

void PrintPhaseTable(const std::vector<PhaseRow>& rows) {
  std::printf("\nPhases: minimum wall times in seconds over interleaved rounds; Generate alone "
              "as timed inside generatetime; floor = iofloor -raw (the same bytes, plain "
              "buffered writes).\n\n");
  std::printf("| input | edges | rounds | job | Generate | raw floor | job / (Generate + floor) | "
              "job peak bytes/point |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const PhaseRow& row : rows) {
    const bool measured = row.job.Measured() && row.generate.Measured() && row.floor.Measured();
    auto figure = [](const Measurement& m) { return m.Measured() ? Fixed(m.Min(), 3) : m.note; };
    std::printf("| %s | %ld | %zu | %s | %s | %s | %s | %s |\n", row.input->name, row.edges,
                row.floor.walls.size(), figure(row.job).c_str(), figure(row.generate).c_str(),
                figure(row.floor).c_str(),
                measured ? Fixed(row.job.Min() / (row.generate.Min() + row.floor.Min()), 2).c_str()
                         : "-",
                row.job.Measured()
                    ? Fixed(row.job.peakKiB * 1024.0 / std::max(1, row.input->pointCount), 0).c_str()
                    : "-");
  }
  bool anyBaseline = false;
  for (const PhaseRow& row : rows) anyBaseline = anyBaseline || row.baseline.Measured();
  if (!anyBaseline) return;
  std::printf("\nThe baseline's job in the same rounds.\n\n");
  std::printf("| input | baseline job | job / baseline job | baseline job / (Generate + floor) | "
              "baseline peak bytes/point |\n");
  std::printf("|---|---:|---:|---:|---:|\n");
  for (const PhaseRow& row : rows) {
    if (!row.baseline.Measured() || !row.generate.Measured() || !row.floor.Measured()) continue;
    std::printf("| %s | %s | %s | %s | %s |\n", row.input->name,
                Fixed(row.baseline.Min(), 3).c_str(), Ratio(row.job, row.baseline).c_str(),
                Fixed(row.baseline.Min() / (row.generate.Min() + row.floor.Min()), 2).c_str(),
                Fixed(row.baseline.peakKiB * 1024.0 / std::max(1, row.input->pointCount), 0).c_str());
  }
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> words;
  std::stringstream stream(text);
  std::string word;
  while (std::getline(stream, word, ',')) words.push_back(word);
  return words;
}

bool ParseSettings(int argc, char** argv, Settings& settings) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--programs") settings.programs = value;
    else if (name == "--data") settings.data = value;
    else if (name == "--cellquill") settings.cellquill = value;
    else if (name == "--only") settings.only = value == "none" ? std::vector<std::string>{""} : SplitCommas(value);
    else if (name == "--timeout") settings.timeoutSeconds = std::atof(value.c_str());
    else if (name == "--geos-max") settings.geosMaxPoints = std::atol(value.c_str());
    else if (name == "--memory-gb") settings.memoryGb = std::atof(value.c_str());
    else if (name == "--phase-baseline") settings.phaseBaseline = value;
    else if (name == "--phases") settings.phases = value == "none" ? std::vector<std::string>{} : SplitCommas(value);
    else return false;
  }
  if (argc % 2 == 0 || settings.programs.empty() || settings.data.empty()) return false;
  if (settings.cellquill.empty()) settings.cellquill = settings.programs + "/../app/cellquill";
  for (const std::string& name : settings.only) {
    if (!name.empty() && FindDistribution(name) == nullptr) return false;
  }
  for (const std::string& name : settings.phases) {
    if (FindDistribution(name) == nullptr) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!ParseSettings(argc, argv, settings)) {
    std::fprintf(stderr,
                 "usage: benchrun --programs DIR --data DIR [--cellquill PATH] [--only NAME,...]\n"
                 "                [--timeout SECONDS] [--geos-max POINTS] [--memory-gb GB]\n"
                 "                [--phases NAME,...|none] [--phase-baseline PATH]\n"
                 "inputs:");
    for (const Distribution& d : Distributions()) std::fprintf(stderr, " %s", d.name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  sigset_t childSignal;
  sigemptyset(&childSignal);
  sigaddset(&childSignal, SIGCHLD);
  sigprocmask(SIG_BLOCK, &childSignal, nullptr);

  std::vector<Row> rows;
  for (const Distribution& d : Distributions()) {
    const bool wanted = settings.only.empty() ||
                        std::find(settings.only.begin(), settings.only.end(), d.name) !=
                            settings.only.end();
    if (wanted) rows.push_back(RunInput(d, settings));
  }
  if (!rows.empty()) {
    PrintTables(rows);
    PrintCellTable(rows);
    PrintAdjacencyTable(rows);
  }
  std::vector<PhaseRow> phaseRows;
  for (const std::string& name : settings.phases) {
    phaseRows.push_back(RunPhases(*FindDistribution(name), settings));
  }
  if (!phaseRows.empty()) PrintPhaseTable(phaseRows);
  return 0;
}
