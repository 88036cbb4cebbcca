// Distributions: the seeded benchmark inputs, by name.
//
// Every input is a pure function of its name: a fixed seed and the tests' point
// makers (PointMakers.h), so every machine makes the same points. Coordinates
// are those of a 100 km square in metres, rounded to float as the tool reads
// them, so the float inputs hold no duplicates by accident.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Distribution {
  const char* name;
  int32_t pointCount;
  void (*make)(int32_t count, std::vector<double>& xs, std::vector<double>& ys);
};

// uniform-10k, uniform-100k, uniform-1m, uniform-4m, clustered-1m, grid-1m,
// vline-1m, hline-1m, flat3-1m, flat6-1m, flat0-1m (rows flat to 1e-3, 1e-6
// and 0 of their length), tracks-1m, outlier-1m, in that order.
const std::vector<Distribution>& Distributions();

const Distribution* FindDistribution(const std::string& name);

// The points of `d`, in file order.
void MakePoints(const Distribution& d, std::vector<double>& xs, std::vector<double>& ys);
