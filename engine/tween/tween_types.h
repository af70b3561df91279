#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// How a tween with more than one loop goes round: back to the start (Restart), back and forth
// (Yoyo), or on from where the last loop ended (Incremental: a move by 2 ends at 2, 4, 6...).
enum class LoopType : uint8_t { Restart, Yoyo, Incremental };

// How a rotation tween reads its end angles. Fast takes the shorter way round and never turns
// more than a full circle; FastBeyond360 turns by the full difference (720 spins twice);
// the two Add modes turn by the given angles about the parent's (World) or own (Local) axes.
enum class RotateMode : uint8_t { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };

std::string_view LoopTypeName(LoopType type);
std::optional<LoopType> LoopTypeFromName(std::string_view name);
std::string_view RotateModeName(RotateMode mode);
std::optional<RotateMode> RotateModeFromName(std::string_view name);

// A tag shared by tweens so they can be killed together ("Oscillation"). Numbers and names are
// separate tags: 3 and "3" differ. Names are interned, so comparing tags costs nothing and
// tagging a tween allocates only the first time a name is seen.
class TweenId {
  public:
    TweenId() = default;
    TweenId(int number) : kind_(Kind::Number), value_(number) {}
    TweenId(std::string_view name);
    TweenId(const char* name) : TweenId(std::string_view(name)) {}

    explicit operator bool() const { return kind_ != Kind::None; }
    bool operator==(const TweenId&) const = default;

  private:
    enum class Kind : uint8_t { None, Number, Name };
    Kind kind_ = Kind::None;
    int64_t value_ = 0;
};

}  // namespace engine
