#pragma once

#include <cstdlib>
#include <memory>

namespace tarvino {

// A C library's handle, released by the function that library gives for it.
template <auto release> struct Release {
    template <typename T> void operator()(T* handle) const { release(handle); }
};
template <typename T, auto release> using CHandle = std::unique_ptr<T, Release<release>>;

// Memory a C library hands over for the caller to free().
inline void freeMemory(void* p) {
    std::free(p);
}
template <typename T> using CMemory = CHandle<T, freeMemory>;

} // namespace tarvino
