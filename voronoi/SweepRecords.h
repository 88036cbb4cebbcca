// SweepRecords: the records one run of the sweep links together (sites,
// vertices, bisectors, half-edges) and the pools they come from. Internal to
// the generator.
#pragma once

#include <cstdint>

#include "DiagramSink.h"

// A site's number is the index of its input point, a vertex's its number once
// an event reaches it (-1 before), as the sink is handed them (SweepPoint).
struct Site : SweepPoint {
  int32_t refCount;  // a vertex's: the queued event and the bisectors it ends (sites stay for the run)
};

// A Voronoi vertex keeps the three sites of its circle: a later triple of sites
// on that very circle (four or more cocircular sites) finds it there and ends
// its edges at this same record, so the vertex they share is one point, not
// two roundings of it with a short edge between sites that are no neighbours.
struct Vertex : Site {
  const Site* circle[3];  // counter-clockwise; null for a vertex made by hand in tests
};

struct Bisector {
  float a, b, c;          // the line a*x + b*y = c, with a == 1 or b == 1
  Vertex* endpoint[2];      // vertex ending the side-0 / side-1 half; null until known
  Site* region[2];        // the two sites it separates, in Bisect's order
};

struct HalfEdge {
  HalfEdge* left;         // beach-line neighbours
  HalfEdge* right;
  Bisector* bisector;     // null for the sentinels, DeletedMark once off the line
  int32_t refCount;       // inner hash slots that hold it
  int8_t side;            // 0: left half of its bisector, 1: right half
  Vertex* vertex;         // pending circle-event vertex, or null
  float eventY;           // priority of the pending event
  int32_t eventSlot;      // its place in the event heap while queued
};

// A half-edge taken off the beach line keeps its slots until a search reads them;
// this mark tells the search to drop it there.
inline Bisector* const DeletedMark = reinterpret_cast<Bisector*>(static_cast<intptr_t>(-2));

struct NodePool {
  void* head;        // first free node; its first word links to the next
  int32_t nodeSize;
};

// Puts a node back on its pool's free chain (NodePools.cpp).
void FreeNode(NodePool& pool, void* node);

struct PoolBlock {
  void* memory;      // null for the list's head element
  PoolBlock* next;
};
