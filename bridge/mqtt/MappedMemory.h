// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory_resource>

namespace zr715bridge {

// Memory straight from the system, a mapping per allocation, and straight back to it when
// deallocated: unlike the heap, where a freed block among live ones stays with the process.
// Meant as the upstream of a pool that asks for large chunks.
class MappedMemory : public std::pmr::memory_resource {
  private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }
};

}  // namespace zr715bridge
