// LatticeSets: the point sets the end-to-end tests of cells, neighbours and
// Delaunay triangles judge the tool on, one table for all three.
//
// Every coordinate lies on a lattice of 2^-10 units, so the tool's floats hold
// it exactly, GEOS and the tests' exact checks are given the very points the
// sweep sees, and 1024 times a coordinate is an integer.
#pragma once

#include "Points.h"

// `value` rounded to the lattice.
double OnLattice(double value);

// `count` points uniform in the square of side `extent` from `origin`.
Points LatticeUniform(int count, double extent, unsigned seed, Point origin = {0, 0});
// `clusters` centres uniform in a square of side 1000, `perCluster` points
// around each, normally spread by 3.
Points LatticeClusters(int clusters, int perCluster);
// `side` x `side` points `step` apart from the origin: every square of four
// points on one circle.
Points SquareGrid(int side, double step);
// 100 points on one line.
Points CollinearPoints();
// `points` with every third one a repeat of an earlier one, some places three
// and four times.
Points WithRepeats(Points points);
