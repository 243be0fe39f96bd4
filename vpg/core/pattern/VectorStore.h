// The device's pattern memory: packed vectors (bit c of a vector is
// channel c) in fixed-size blocks, so that growing it never copies what is
// already held and the peak stays close to the pattern's own size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vpg {

class VectorStore {
public:
    VectorStore() : VectorStore(1) {}
    // `expected`: about how many vectors the pattern will hold, when known.
    explicit VectorStore(std::size_t width, std::uint64_t expected = 0);

    std::size_t Width() const { return width_; }
    std::uint64_t Size() const { return size_; }
    const std::uint8_t* At(std::uint64_t index) const;
    // Vector `index` and, in `count`, how many lie after one another from
    // it (at least 1), for a walk through the vectors without a division each.
    const std::uint8_t* Run(std::uint64_t index, std::uint64_t& count) const;

    // Zeroed room for up to `wanted` vectors after the last one, contiguous;
    // `granted` tells how many (at least 1). nullptr: the host has no memory.
    std::uint8_t* Room(std::uint64_t wanted, std::uint64_t& granted);
    // Adds `count` vectors of the room last given.
    void Commit(std::uint64_t count) { size_ += count; }
    // Makes the memory of `count` vectors after the last one ready before
    // they are stored: the system clears a page at its first touch, which
    // a reader does here while its workers parse. A failure is left to Room.
    void Prepare(std::uint64_t count);

private:
    bool AddBlock();

    struct Free {
        void operator()(std::uint8_t* block) const;
    };
    std::size_t width_;
    std::size_t perBlock_;
    // The first block in large pages too, as the pattern is expected to
    // fill it: each small page costs a fault of its own.
    bool firstLarge_;
    std::uint64_t size_ = 0;
    std::uint64_t prepared_ = 0;  // the vectors whose memory Prepare has touched
    std::vector<std::unique_ptr<std::uint8_t[], Free>> blocks_;
};

// Whether the host could hold `bytes` of pattern at all (its physical memory).
bool HostCanHold(std::uint64_t bytes);

}  // namespace vpg
