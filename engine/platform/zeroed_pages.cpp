#include "engine/platform/zeroed_pages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine {

#if defined(__linux__)

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

size_t RoundUp(size_t bytes, size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

}  // namespace

ZeroedPages::ZeroedPages(size_t bytes) {
    // Mapped a huge page larger than asked, so the block can start on a huge page's boundary.
    const size_t used = RoundUp(bytes, kHugePage);
    mapped_ = used + kHugePage;
    mapping_ = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) {
        mapping_ = nullptr;
        mapped_ = 0;
        return;
    }
    const auto start = RoundUp(reinterpret_cast<uintptr_t>(mapping_), kHugePage);
    data_ = reinterpret_cast<void*>(start);
    // Only advice: without huge pages the block works the same, in small pages.
    madvise(data_, used, MADV_HUGEPAGE);
}

ZeroedPages::~ZeroedPages() {
    if (mapping_) munmap(mapping_, mapped_);
}

#else

// A big block from calloc comes as fresh zero pages from the system too.
ZeroedPages::ZeroedPages(size_t bytes) : data_(std::calloc(bytes, 1)) {}

ZeroedPages::~ZeroedPages() {
    std::free(data_);
}

#endif

}  // namespace engine
