#pragma once

#include <memory>

#include "engine/render/texture.h"

namespace engine {

// The picture a drawable keeps in memory while it is switched on (see Texture::Hold): set to
// what it shows when it is enabled or draws, cleared when it is disabled. A copy holds
// nothing until set.
class HeldTexture {
  public:
    HeldTexture() = default;
    HeldTexture(const HeldTexture&) {}
    HeldTexture& operator=(const HeldTexture&) { return *this; }
    ~HeldTexture() { Set(nullptr); }

    void Set(const std::shared_ptr<Texture>& texture) {
        if (texture == held_) return;
        if (texture) texture->Hold();
        if (held_) held_->Release();
        held_ = texture;
    }

  private:
    std::shared_ptr<Texture> held_;
};

}  // namespace engine
