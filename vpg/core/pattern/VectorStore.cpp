#include "pattern/VectorStore.h"

#include <algorithm>

#include "system/System.h"

namespace vpg {

namespace {
// One large page of the usual size.
constexpr std::size_t kBlockBytes = std::size_t{2} << 20;
}  // namespace

void VectorStore::Free::operator()(std::uint8_t* block) const
{
    os::FreeZeroed(block, kBlockBytes);
}

VectorStore::VectorStore(std::size_t width, std::uint64_t expected)
    : width_(width),
      perBlock_(std::max<std::size_t>(1, kBlockBytes / width)),
      firstLarge_(expected >= perBlock_)
{
}

const std::uint8_t* VectorStore::At(std::uint64_t index) const
{
    return blocks_[index / perBlock_].get() + (index % perBlock_) * width_;
}

const std::uint8_t* VectorStore::Run(std::uint64_t index, std::uint64_t& count) const
{
    const std::uint64_t within = index % perBlock_;
    count = std::min(perBlock_ - within, size_ - index);
    return blocks_[index / perBlock_].get() + within * width_;
}

bool VectorStore::AddBlock()
{
    // Small pages for the first block, which may be all a small pattern
    // takes, unless a larger one is expected.
    auto* block = os::AllocateZeroed(kBlockBytes, firstLarge_ || !blocks_.empty());
    if (block == nullptr)
        return false;
    blocks_.emplace_back(block);
    return true;
}

std::uint8_t* VectorStore::Room(std::uint64_t wanted, std::uint64_t& granted)
{
    const std::uint64_t used = size_ % perBlock_;
    const std::uint64_t index = size_ / perBlock_;
    if (index == blocks_.size() && !AddBlock())
        return nullptr;
    granted = std::min<std::uint64_t>(wanted, perBlock_ - used);
    return blocks_[index].get() + used * width_;
}

void VectorStore::Prepare(std::uint64_t count)
{
    constexpr std::size_t kPageBytes = 4096;
    const std::uint64_t end = size_ + count;
    // Page by page from where the last call stopped, the block in use too:
    // a byte of each page after the vectors held, which are zero.
    for (std::uint64_t at = std::max(prepared_, size_); at < end;) {
        const std::uint64_t index = at / perBlock_;
        if (index == blocks_.size() && !AddBlock())
            return;
        const std::uint64_t stop = std::min(end, (index + 1) * perBlock_);
        volatile std::uint8_t* block = blocks_[index].get();
        const std::size_t last = (stop - index * perBlock_) * width_;
        for (std::size_t byte = (at - index * perBlock_) * width_; byte < last;
             byte = (byte / kPageBytes + 1) * kPageBytes)
            block[byte] = 0;
        at = prepared_ = stop;
    }
}

bool HostCanHold(std::uint64_t bytes)
{
    const std::uint64_t physical = os::PhysicalMemoryBytes();
    return physical == 0 || bytes < physical;
}

}  // namespace vpg
