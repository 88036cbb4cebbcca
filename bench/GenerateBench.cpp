// generate_bench: VoronoiSweep::Generate alone on a million uniform points, beside a
// sort of the same sites in the generator's order (y, then x, then input index),
// which any sweep has to pay for and so is the baseline. The points are made
// before timing starts; building and destroying the generator is not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "Distributions.h"
#include "EdgeSink.h"
#include "SweepState.h"

namespace {

struct FloatPoints {
  std::vector<float> xs, ys;
  float minX, maxX, minY, maxY;  // the bounds widened by 5 %, as with -sf 5
};

FloatPoints UniformMillion() {
  std::vector<double> xs, ys;
  MakePoints(*FindDistribution("uniform-1m"), xs, ys);
  FloatPoints points{{xs.begin(), xs.end()}, {ys.begin(), ys.end()}, 0, 0, 0, 0};
  const auto [minX, maxX] = std::minmax_element(xs.begin(), xs.end());
  const auto [minY, maxY] = std::minmax_element(ys.begin(), ys.end());
  const double marginX = (*maxX - *minX) * 0.05, marginY = (*maxY - *minY) * 0.05;
  points.minX = static_cast<float>(*minX - marginX);
  points.maxX = static_cast<float>(*maxX + marginX);
  points.minY = static_cast<float>(*minY - marginY);
  points.maxY = static_cast<float>(*maxY + marginY);
  return points;
}

void GenerateUniform1m(benchmark::State& state) {
  const FloatPoints points = UniformMillion();
  const auto count = static_cast<int32_t>(points.xs.size());
  std::optional<VoronoiSweep> generator;
  std::optional<EdgeSink> edges;
  for (auto _ : state) {
    state.PauseTiming();
    generator.emplace();
    edges.emplace(EdgeSink::Sites::Dropped);
    state.ResumeTiming();
    const bool generated = generator->Generate(points.xs.data(), points.ys.data(), count,
                                               points.minX, points.maxX, points.minY,
                                               points.maxY, *edges);
    benchmark::DoNotOptimize(generated);
    state.PauseTiming();
    generator.reset();
    edges.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// The copy into Site records is timed, as Generate's own copy is.
void SortSitesUniform1m(benchmark::State& state) {
  const FloatPoints points = UniformMillion();
  const auto count = static_cast<int32_t>(points.xs.size());
  std::vector<Site> sites(static_cast<size_t>(count));
  for (auto _ : state) {
    for (int32_t i = 0; i < count; ++i) sites[i] = Site{{points.xs[i], points.ys[i], i}, 0};
    std::sort(sites.begin(), sites.end(), [](const Site& first, const Site& second) {
      if (first.y != second.y) return first.y < second.y;
      if (first.x != second.x) return first.x < second.x;
      return first.number < second.number;
    });
    benchmark::DoNotOptimize(sites.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(GenerateUniform1m)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SortSitesUniform1m)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
