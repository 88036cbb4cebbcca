// EventQueue: the pending circle events, a binary min-heap ordered by (eventY,
// vertex.x), the newest first among equal ones. Internal to the generator.
//
// Contract
//   Each entry also carries its circle's top in double, so the sweep can settle
//   exactly, where it matters, what the float order leaves open (Sweep.cpp). A
//   queued half-edge knows its slot in the heap (eventSlot, -1 when none), so
//   taking out any event is as cheap as inserting one. The queue holds no
//   records: the sweep keeps the half-edge's vertex and its reference on it.
//   Pending events are those of neighbouring arcs on the beach line, O(sqrt n) of
//   them for usual input, so the heap is small and stays in cache; every
//   operation is O(log k) whatever the distribution. (Lists in buckets over y
//   degrade to a linear walk when many events share a height, as on a grid,
//   where each row's events wait at one y.)
#pragma once

#include <cstdint>

#include "ExactPredicates.h"
#include "SweepRecords.h"

// One entry of the event heap, ordered by (y, x, newest first) as the float
// priorities have it; the circle's top rides along for the sweep's exact checks
// of the pairs whose order matters. Copied in, so the heap's comparisons stay
// within its own array.
struct QueuedEvent {
  exact::CircleTop top;  // the circle's top in double, with its error bound (0: exact)
  float y;            // eventY
  float x;            // vertex.x
  uint64_t order;     // insertion number: among equal (y, x) the newest goes first
  HalfEdge* halfEdge;
};

class EventQueue {
 public:
  EventQueue() = default;
  ~EventQueue() { Release(); }
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // Empties the queue with room for `capacity` events; false when that memory
  // cannot be had.
  bool Reset(int32_t capacity);
  void Release();

  int32_t Count() const { return count; }
  const QueuedEvent& First() const { return heap[0]; }
  const QueuedEvent& EntryOf(const HalfEdge* he) const { return heap[he->eventSlot]; }

  // Queues he's event at `priority`, x and top; false, with nothing queued, when
  // the heap cannot grow.
  bool Insert(HalfEdge* he, float priority, float x, exact::CircleTop top);
  // Unlinks he's entry.
  void Take(HalfEdge* he);

 private:
  static bool ComesBefore(const QueuedEvent& first, const QueuedEvent& second);
  void Place(int32_t slot, const QueuedEvent& event);
  void SiftUp(int32_t slot, QueuedEvent event);
  void SiftDown(int32_t slot, QueuedEvent event);

  QueuedEvent* heap = nullptr;  // binary min-heap of `count` entries
  int32_t capacity = 0;
  int32_t count = 0;
  uint64_t order = 0;           // insertions so far
};
