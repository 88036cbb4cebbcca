// PointMakers: the seeded point sets that tests and benchmarks draw from.
//
// Every set is a pure function of its arguments: a 64-bit Mersenne Twister and
// transforms of our own to [0, 1) and to a normal deviate (the standard
// library's distributions differ between implementations), so every machine
// makes the same points, and a failure names a set anyone can make again.
#pragma once

#include <cstdint>
#include <random>

#include "Points.h"

class PointSource {
 public:
  explicit PointSource(uint64_t seed) : engine(seed) {}
  // 53 random bits: exact and the same on every machine.
  double Unit() { return static_cast<double>(engine() >> 11) * 0x1.0p-53; }
  // Box-Muller; libm may differ in the last bit between machines.
  double Normal();
  uint64_t Bits() { return engine(); }

 private:
  std::mt19937_64 engine;
};

// A box by its lower left corner and its size; a side may be 0.
struct Box {
  double minX, minY, width, height;
};

// `count` points uniform in `box`.
Points UniformPoints(int count, const Box& box, uint64_t seed);
// `count` points around `clusters` centres uniform in `box`, each drawn to a
// centre picked at random and spread around it normally by `spread`.
Points ClusteredPoints(int count, int clusters, const Box& box, double spread, uint64_t seed);
// `columns` x `rows` points `step` apart from `origin`, row by row. A hexagonal
// grid has rows sqrt(3)/2 steps apart, every other one shifted by half a step.
Points GridPoints(int columns, int rows, double step, Point origin = {0, 0}, bool hexagonal = false);
// `count` points filling rows of `columns`, `step` apart, each moved by up to
// `jitter` along each axis.
Points JitteredGrid(int count, int columns, double step, double jitter, uint64_t seed);
// `count` points from `start`, each `step` from the one before.
Points LinePoints(int count, Point start, Point step);
