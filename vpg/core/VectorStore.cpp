/*
 * Keeps vectors of equal width in separately allocated blocks, so growing never moves stored ones.
 */
#include "VectorStore.h"

#include <algorithm>
#include <new>

#include "System.h"

namespace vpg {

namespace {
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
}

// A vector wider than a block's usual size gets a block to itself; width must not be 0.
VectorStore::VectorStore(std::size_t width)
    : width_(width), perBlock_(std::max<std::size_t>(1, kBlockBytes / width))
{
}

const std::uint8_t* VectorStore::At(std::uint64_t index) const
{
    return blocks_[index / perBlock_].get() + (index % perBlock_) * width_;
}

// May grant fewer than wanted, up to the block's end. Size is not advanced here.
std::uint8_t* VectorStore::Room(std::uint64_t wanted, std::uint64_t& granted)
{
    std::uint64_t used = size_ % perBlock_;
    if (used == 0 && size_ / perBlock_ == blocks_.size()) {
        auto* block = new (std::nothrow) std::uint8_t[perBlock_ * width_]();
        if (block == nullptr)
            return nullptr;
        blocks_.emplace_back(block);
    }
    granted = std::min<std::uint64_t>(wanted, perBlock_ - used);
    return blocks_.back().get() + used * width_;
}

bool HostCanHold(std::uint64_t bytes)
{
    const std::uint64_t physical = os::PhysicalMemoryBytes();
    // An unknown memory size, 0, counts as enough.
    return physical == 0 || bytes < physical;
}

}  // namespace vpg
