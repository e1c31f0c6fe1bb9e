// The pools behind Bullet's contact records: a world of thousands of resting bodies keeps tens
// of thousands of manifolds and collision algorithms, made in one step and dropped together
// when the bodies go.

#include <LinearMath/btPoolAllocator.h>

#include <algorithm>
#include <new>

#include "platform/physics/physics_internal.h"

namespace tr::physics_detail {

namespace {

constexpr size_t kAlign = 16;           // what Bullet asks of its own allocations
constexpr size_t kFirstChunk = 256;     // blocks
constexpr size_t kLargestChunk = 8192;  // blocks: growth stops doubling here

size_t roundUp(size_t n) {
    return (n + kAlign - 1) / kAlign * kAlign;
}

}  // namespace

BlockPool::BlockPool(size_t blockSize) : size_(roundUp(std::max<size_t>(blockSize, 1))) {}

BlockPool::~BlockPool() {
    for (auto& [begin, end] : chunks_) ::operator delete (begin, std::align_val_t{kAlign});
}

void* BlockPool::take() {
    if (free_.empty()) {
        const size_t blocks =
            chunks_.empty()
                ? kFirstChunk
                : std::min(kLargestChunk,
                           2 * static_cast<size_t>(chunks_.back().second - chunks_.back().first) /
                               size_);
        auto* begin = static_cast<char*>(::operator new (blocks* size_, std::align_val_t{kAlign}));
        chunks_.push_back({begin, begin + blocks * size_});
        // From the back: the first block handed out is the lowest.
        free_.reserve(free_.size() + blocks);
        for (size_t i = blocks; i-- > 0;) free_.push_back(begin + i * size_);
    }
    void* p = free_.back();
    free_.pop_back();
    return p;
}

bool BlockPool::owns(const void* p) const {
    const auto* c = static_cast<const char*>(p);
    for (const auto& [begin, end] : chunks_)
        if (c >= begin && c < end) return true;
    return false;
}

Dispatcher::Dispatcher(btCollisionConfiguration* config, Impl& im)
    : btCollisionDispatcher(config),
      impl(im),
      algorithms_(static_cast<size_t>(config->getCollisionAlgorithmPool()->getElementSize())) {
    setNearCallback(&Dispatcher::nearCallback);
}

btPersistentManifold* Dispatcher::getNewManifold(const btCollisionObject* b0,
                                                 const btCollisionObject* b1) {
    // As Bullet's own, with the block from our pool.
    const btScalar breaking =
        (m_dispatcherFlags & CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD)
            ? btMin(b0->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                    b1->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold))
            : gContactBreakingThreshold;
    const btScalar processing =
        btMin(b0->getContactProcessingThreshold(), b1->getContactProcessingThreshold());
    auto* m = new (manifolds_.take()) btPersistentManifold(b0, b1, 0, breaking, processing);
    m->m_index1a = m_manifoldsPtr.size();
    m_manifoldsPtr.push_back(m);
    return m;
}

void Dispatcher::releaseManifold(btPersistentManifold* m) {
    // Clearing a manifold only tells the contact-destroyed callback about its points; the game
    // sets none, so a dropped manifold is not read beyond its place in the list.
    if (gContactDestroyedCallback) clearManifold(m);
    const int i = m->m_index1a;
    const int last = m_manifoldsPtr.size() - 1;
    if (batched_) {
        m_manifoldsPtr[i] = nullptr;
        holes_ = true;
    } else if (i != last) {
        m_manifoldsPtr[i] = m_manifoldsPtr[last];
        m_manifoldsPtr[i]->m_index1a = i;
        m_manifoldsPtr.pop_back();
    } else {
        m_manifoldsPtr.pop_back();
    }
    m->~btPersistentManifold();
    manifolds_.give(m);
}

void* Dispatcher::allocateCollisionAlgorithm(int size) {
    if (static_cast<size_t>(size) <= algorithms_.blockSize()) return algorithms_.take();
    return btAlignedAlloc(static_cast<size_t>(size), kAlign);
}

void Dispatcher::freeCollisionAlgorithm(void* ptr) {
    if (algorithms_.owns(ptr))
        algorithms_.give(ptr);
    else
        btAlignedFree(ptr);
}

}  // namespace tr::physics_detail
