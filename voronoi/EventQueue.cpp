// EventQueue: the heap's operations.
#include "EventQueue.h"

#include <cstdlib>

// Keeps pending events in an array heap with the earliest at slot 0 and the children of slot i at
// 2i+1 and 2i+2. Inserting and removing both sift one entry along a path of the heap. Each write
// of an entry goes through Place, which keeps the half-edge's eventSlot in step with the array.
// Reset has to succeed before the first Insert.
bool EventQueue::Reset(int32_t newCapacity) {
  Release();
  count = 0;
  order = 0;
  capacity = newCapacity;
  heap = static_cast<QueuedEvent*>(std::malloc(sizeof(QueuedEvent) * static_cast<size_t>(capacity)));
  return heap != nullptr;
}

void EventQueue::Release() {
  std::free(heap);
  heap = nullptr;
}

bool EventQueue::ComesBefore(const QueuedEvent& first, const QueuedEvent& second) {
  if (first.y != second.y) return first.y < second.y;
  if (first.x != second.x) return first.x < second.x;
  // Insertion numbers differ, so no two entries tie and the order out does not depend on the
  // heap's layout.
  return first.order > second.order;
}

void EventQueue::Place(int32_t slot, const QueuedEvent& event) {
  heap[slot] = event;
  event.halfEdge->eventSlot = slot;
}

void EventQueue::SiftUp(int32_t slot, QueuedEvent event) {
  while (slot > 0) {
    const int32_t parent = (slot - 1) / 2;
    if (!ComesBefore(event, heap[parent])) break;
    Place(slot, heap[parent]);
    slot = parent;
  }
  Place(slot, event);
}

void EventQueue::SiftDown(int32_t slot, QueuedEvent event) {
  for (;;) {
    int32_t child = 2 * slot + 1;
    if (child >= count) break;
    if (child + 1 < count && ComesBefore(heap[child + 1], heap[child])) ++child;
    if (!ComesBefore(heap[child], event)) break;
    Place(slot, heap[child]);
    slot = child;
  }
  Place(slot, event);
}

bool EventQueue::Insert(HalfEdge* he, float priority, float x, exact::CircleTop top) {
  if (count == capacity) {
    const int32_t grownCapacity = 2 * capacity;
    void* grown = std::realloc(heap, sizeof(QueuedEvent) * static_cast<size_t>(grownCapacity));
    // A failed realloc leaves the old block valid, so heap and capacity stay as they were.
    if (grown == nullptr) return false;
    heap = static_cast<QueuedEvent*>(grown);
    capacity = grownCapacity;
  }
  SiftUp(count++, QueuedEvent{top, priority, x, order++, he});
  return true;
}

void EventQueue::Take(HalfEdge* he) {
  const int32_t slot = he->eventSlot;
  // Copied out first, since sifting overwrites slots. When he holds the last slot, shrinking count
  // is the whole removal.
  const QueuedEvent last = heap[--count];
  if (slot < count) {
    // The last entry fills the hole; it may belong above or below it.
    if (slot > 0 && ComesBefore(last, heap[(slot - 1) / 2])) {
      SiftUp(slot, last);
    } else {
      SiftDown(slot, last);
    }
  }
  he->eventSlot = -1;
}
