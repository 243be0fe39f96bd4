#include "System.h"

#include <sched.h>
#include <sys/mman.h>

#include <thread>

namespace vpg {

unsigned UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    // A mask wider than cpu_set_t: the machine's count is the best left.
    const unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? machine : 1;
}

std::uint8_t* AllocateZeroed(std::size_t bytes, bool largePages)
{
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    if (largePages)
        madvise(memory, bytes, MADV_HUGEPAGE);  // only a hint: small pages serve as well
    return static_cast<std::uint8_t*>(memory);
}

void FreeZeroed(std::uint8_t* memory, std::size_t bytes)
{
    munmap(memory, bytes);
}

}  // namespace vpg
