#pragma once

#include <cstddef>

namespace engine {

// A block of zeroed memory asked of the system, untouched (and so not resident) until written,
// for a big buffer that is drawn over whole: the offscreen frame. Where the system has 2 MiB
// pages, the block asks for them, so the first frame drawn into it takes a few page faults
// instead of one per 4 KiB (two thousand for a frame of the phone's screen).
class ZeroedPages {
  public:
    explicit ZeroedPages(size_t bytes);
    ~ZeroedPages();
    ZeroedPages(const ZeroedPages&) = delete;
    ZeroedPages& operator=(const ZeroedPages&) = delete;

    // Null when the system had no memory to give.
    void* data() const { return data_; }

  private:
    void* data_ = nullptr;
    void* mapping_ = nullptr;  // where data_ lies, as the system handed it out
    size_t mapped_ = 0;
};

}  // namespace engine
