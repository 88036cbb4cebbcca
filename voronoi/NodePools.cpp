// Node pools: every Site, Bisector and HalfEdge of a run comes from a block of
// sqrtSiteCount nodes and goes back onto its pool's free chain, never to the heap
// on its own. Records point at each other freely, so a node's address must stay
// valid until the whole run is released at once by ReleaseAll.
#include "SweepState.h"

#include <cstdlib>
#include <cstring>

namespace {

// A free node's first word links to the next free node. memcpy keeps the type
// punning between the link and the record's own first field well defined.
void* LoadLink(const void* node) {
  void* next;
  std::memcpy(&next, node, sizeof next);
  return next;
}

void StoreLink(void* node, void* next) { std::memcpy(node, &next, sizeof next); }

}  // namespace

void* SweepState::AllocNode(NodePool& pool) {
  if (pool.head == nullptr) {
    const size_t nodeSize = static_cast<size_t>(pool.nodeSize);
    char* memory = static_cast<char*>(std::malloc(static_cast<size_t>(sqrtSiteCount) * nodeSize));
    PoolBlock* block = static_cast<PoolBlock*>(std::malloc(sizeof(PoolBlock)));
    if (memory == nullptr || block == nullptr) {
      std::free(memory);
      std::free(block);
      outOfNodes = true;
      return nullptr;
    }
    block->memory = memory;
    block->next = nullptr;
    lastBlock->next = block;
    lastBlock = block;
    // Pushed in ascending order, so the block is handed out from its end.
    for (int32_t i = 0; i < sqrtSiteCount; ++i) {
      char* node = memory + static_cast<size_t>(i) * nodeSize;
      StoreLink(node, pool.head);
      pool.head = node;
    }
  }
  void* node = pool.head;
  pool.head = LoadLink(node);
  return node;
}

void FreeNode(NodePool& pool, void* node) {
  StoreLink(node, pool.head);
  pool.head = node;
}

// Gives back everything a run holds but its result: the site array, every node
// block, the beach-line indexes and the event heap. The head element of the block list is kept, so
// releasing never needs memory.
void SweepState::ReleaseAll() {
  std::free(sites);
  sites = nullptr;
  PoolBlock* block = blocks->next;
  while (block != nullptr) {
    PoolBlock* next = block->next;
    std::free(block->memory);
    std::free(block);
    block = next;
  }
  blocks->next = nullptr;
  lastBlock = blocks;
  beach.Release();
  events.Release();
}
