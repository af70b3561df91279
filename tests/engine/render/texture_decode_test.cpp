/*
 * Writes small pictures to a scratch folder, decodes them and checks the texels, the errors and
 * the memory textures report holding. The decoding tests work on a plain Decoded value, which
 * carries either pixels or an error and becomes a texture only through FromDecoded. The later
 * tests read HeldPixels, a tally shared by the live textures, so they take a reading first and
 * compare differences from it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/render/offscreen_target.h"
#include "engine/render/texture.h"
#include "support/baked_png.h"

namespace engine {
namespace {

// A PNG written by the offscreen target: red in its top half, blue in its bottom half.
std::filesystem::path TwoBandPicture(const std::filesystem::path& folder) {
    OffscreenTarget target(16, 8);
    EXPECT_TRUE(target.ok());
    // The whole target turns blue first, then red covers rows 0 to 3 of 8. SDL counts rows from
    // the top, so the red rectangle is the upper half; drawn in the other order, the clear would
    // wipe it out.
    SDL_SetRenderDrawColor(target.sdlRenderer(), 0, 0, 255, 255);
    SDL_RenderClear(target.sdlRenderer());
    SDL_SetRenderDrawColor(target.sdlRenderer(), 255, 0, 0, 255);
    const SDL_Rect top{0, 0, 16, 4};
    SDL_RenderFillRect(target.sdlRenderer(), &top);
    const auto file = folder / "bands.png";
    EXPECT_TRUE(target.SavePng(file));
    return file;
}

class TextureDecodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        // Tests within one process reuse the name, which works because TearDown removes the folder
        // after each.
        folder_ = std::filesystem::temp_directory_path() /
                  ("tidyvale-decode-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST_F(TextureDecodeTest, RowsRunBottomToTopLikeSpriteCoordinates) {
    const Texture::Decoded decoded = Texture::DecodePng(TwoBandPicture(folder_));
    ASSERT_TRUE(decoded.error.empty()) << decoded.error;
    ASSERT_EQ(decoded.width, 16);
    ASSERT_EQ(decoded.height, 8);
    EXPECT_EQ(decoded.pixels.front(), (Color32{0, 0, 255, 255}));  // bottom row: blue
    EXPECT_EQ(decoded.pixels.back(), (Color32{255, 0, 0, 255}));   // top row: red
}

TEST_F(TextureDecodeTest, ThreadsDecodeSideBySideToTheSamePixels) {
    const auto file = TwoBandPicture(folder_);
    std::vector<Texture::Decoded> results(8);
    std::vector<std::thread> threads;
    // The vector has its full size before any thread starts, so the references stay valid and each
    // thread writes only its own element. The file is shared but only read.
    for (auto& result : results) threads.emplace_back([&] { result = Texture::DecodePng(file); });
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(result.pixels, results.front().pixels);
}

TEST_F(TextureDecodeTest, ADamagedFileIsRefusedWithAReasonAndNoPixels) {
    const auto good = TwoBandPicture(folder_);
    const auto size = std::filesystem::file_size(good);
    std::ifstream in(good, std::ios::binary);
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));

    struct Case {
        const char* name;
        std::string content;
    };
    // The truncated case keeps the first half of a real PNG, so it starts out as a proper picture,
    // unlike the other two.
    const Case cases[] = {
        {"empty.png", ""},
        {"text.png", "not a picture at all"},
        {"truncated.png", bytes.substr(0, bytes.size() / 2)},
    };
    for (const Case& c : cases) {
        const auto file = folder_ / c.name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before DecodePng opens the file.
        std::ofstream(file, std::ios::binary) << c.content;
        const Texture::Decoded decoded = Texture::DecodePng(file);
        EXPECT_FALSE(decoded.error.empty()) << c.name;
        EXPECT_TRUE(decoded.pixels.empty()) << c.name;
        EXPECT_EQ(Texture::FromDecoded(file, decoded), nullptr) << c.name;
    }
    EXPECT_FALSE(Texture::DecodePng(folder_ / "missing.png").error.empty());
}

// A picture baked without alpha is held at 3 bytes a texel, and reads and draws exactly as the
// same texels at 4 do; asking for its texels as RGBA widens it once, to the same texels.
TEST_F(TextureDecodeTest, AnOpaquePictureIsHeldAtThreeBytesAndReadsAndDrawsTheSame) {
    constexpr int kW = 23, kH = 11;
    std::vector<uint8_t> rgb(kW * kH * 3);
    // The cast keeps the low byte, which gives a repeatable but uneven pattern: i = 7 gives 259 +
    // 1 = 260, stored as 4. Swapped channels or shifted rows would then show up as differences.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 37 + i / 7);
    const auto file = folder_ / "opaque.png";
    testing_support::WriteBakedPng(file, kW, kH, false, rgb);

    const int64_t heldBefore = Texture::HeldPixels(0).bytes;
    const auto packed = Texture::LoadPng(file);
    ASSERT_TRUE(packed);
    EXPECT_TRUE(packed->packed());
    EXPECT_TRUE(packed->opaque());
    const int64_t held = Texture::HeldPixels(0).bytes - heldBefore;
    // For 23 x 11 texels the bounds are 759 and 1012 bytes: some overhead such as row padding is
    // allowed, but not a fourth byte for each texel.
    EXPECT_GE(held, kW * kH * 3);
    EXPECT_LT(held, kW * kH * 4);
    // The same texels at 4 bytes, rows bottom to top as the file's last row first.
    auto wide = std::make_shared<Texture>(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The baked bytes run from the top row down while texture rows run up, so y = 0 reads
            // file row 10 and y = 10 reads row 0.
            const uint8_t* p = &rgb[((kH - 1 - y) * kW + x) * 3];
            wide->SetPixel(x, y, {p[0], p[1], p[2], 255});
        }
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(packed->GetPixel(x, y), wide->GetPixel(x, y)) << x << "," << y;

    // The target has the texture's own size and both rectangles are null, so the copy fills it one
    // texel to a pixel and no scaling can blur the comparison.
    const auto drawn = [&](Texture& texture) {
        OffscreenTarget target(kW, kH);
        SDL_Texture* copy = texture.GpuCopy(target.sdlRenderer());
        EXPECT_NE(copy, nullptr);
        SDL_RenderCopy(target.sdlRenderer(), copy, nullptr, nullptr);
        std::vector<Color32> shown;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) shown.push_back(target.Pixel(x, y));
        return shown;
    };
    EXPECT_EQ(drawn(*packed), drawn(*wide));
    EXPECT_TRUE(packed->packed());  // drawing reads it as it is held

    // Calling pixels() is what widens the texture, so this has to come after the checks on the
    // packed form.
    const std::vector<Color32> texels(packed->pixels().begin(), packed->pixels().end());
    EXPECT_FALSE(packed->packed());
    EXPECT_EQ(texels, std::vector<Color32>(wide->pixels().begin(), wide->pixels().end()));
}

TEST(TextureHoldings, TheInventoryCountsLiveTexturesAndNamesTheLargestFirst) {
    const Texture::Holdings before = Texture::HeldPixels(0);
    auto small = std::make_shared<Texture>(4, 4);
    auto big = std::make_shared<Texture>(32, 16);
    big->SetLabel("art/big");
    {
        const Texture::Holdings held = Texture::HeldPixels(2);
        EXPECT_EQ(held.textures, before.textures + 2);
        // The two textures add 16 + 512 texels at 4 bytes each, 2112 bytes over the first reading.
        EXPECT_EQ(held.bytes, before.bytes + (4 * 4 + 32 * 16) * 4);
        ASSERT_EQ(held.largest.size(), 2u);
        EXPECT_EQ(held.largest[0].label, "art/big");
        EXPECT_EQ(held.largest[0].bytes, 32 * 16 * 4);
        EXPECT_EQ(held.largest[1].label, "4x4");  // a working texture goes by its size
    }
    // This is the only owner, so the texture is destroyed here and its 2048 bytes must leave the
    // tally, with the small one's 64 remaining.
    big.reset();
    EXPECT_EQ(Texture::HeldPixels(0).bytes, before.bytes + 4 * 4 * 4);
}

}  // namespace
}  // namespace engine
