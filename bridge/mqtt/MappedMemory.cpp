// SPDX-License-Identifier: MIT
#include "bridge/mqtt/MappedMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace zr715bridge {

// Mappings start on a page, which is alignment enough for anything short of a page.
void* MappedMemory::do_allocate(std::size_t bytes, std::size_t alignment) {
    if (alignment > static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        throw std::bad_alloc();
    }
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return block;
}

void MappedMemory::do_deallocate(void* block, std::size_t bytes, std::size_t) {
    munmap(block, bytes);
}

}  // namespace zr715bridge
