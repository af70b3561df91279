// An offer in a stage asset is checked with the asset: no buttons, too many, or a picture that
// is not there refuse the whole asset with the path of the field.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/asset_paths.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "support/temp_assets.h"

namespace {

// The buttons text is pasted in as raw JSON, so a case can pass [] or [null], while the picture
// lands between quotes. The picture is used twice, in the offer's _sprites and in the button's
// AdRender. Object 2 is the button that {"object": 2} refers to.
std::string OfferAsset(const std::string& buttons, const std::string& picture) {
    return R"({"objects": [
      {"id": 1, "name": "Offer", "components": [
        {"type": "ShowRewarded", "fields": {"_spritesType": "Fence", "_sprites": [")" +
           picture + R"("], "_rewardExtensions": )" + buttons + R"(}}]},
      {"id": 2, "name": "Button", "components": [
        {"type": "RewardExtension", "fields": {"AdRender": ")" +
           picture + R"("}}]}]})";
}

class OfferAssetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One real picture, copied into the throwaway asset folder.
        const auto tick = engine::AssetPaths::Resolve("art/hud/tick", ".png");
        ASSERT_TRUE(tick.has_value());
        tickFile_ = *tick;
    }
    // Gives an empty string when the asset loads, otherwise the lines logged during the load. Each
    // call builds its own asset folder, and the log capture starts once the files are in place.
    std::string Refusal(const std::string& text) {
        testing_support::TempAssets assets;
        // copy_file does not create missing parent folders, so art has to exist first.
        std::filesystem::create_directories(assets.root() / "art");
        std::filesystem::copy_file(tickFile_, assets.root() / "art/look.png");
        assets.Write("offer.json", text);
        engine::LogCapture log;
        if (engine::Resources::Load("offer")) return "";
        return log.Joined();
    }
    std::filesystem::path tickFile_;
};

TEST_F(OfferAssetTest, ButtonListsAndPicturesAreChecked) {
    // The sound asset goes first: it shows that the shared JSON loads, so a refusal below comes
    // from the one argument that case changes.
    EXPECT_EQ(Refusal(OfferAsset(R"([{"object": 2}])", "art/look")), "") << "a sound offer loads";
    struct Case {
        std::string buttons, picture, why;
    };
    // Five entries go one over the limit of 4, and art/lost has no file because only art/look.png
    // is copied.
    const Case cases[] = {
        {"[]", "art/look", "_rewardExtensions: an offer needs at least one button"},
        {R"([{"object": 2}, {"object": 2}, {"object": 2}, {"object": 2}, {"object": 2}])",
         "art/look", "at most 4 buttons"},
        {"[null]", "art/look", "must name its RewardExtension"},
        {R"([{"object": 2}])", "art/lost", "missing picture 'art/lost'"},
    };
    for (const Case& c : cases) {
        const std::string refusal = Refusal(OfferAsset(c.buttons, c.picture));
        EXPECT_NE(refusal.find(c.why), std::string::npos) << c.why << "\n got: " << refusal;
        EXPECT_NE(refusal.find("offer"), std::string::npos) << "names the asset: " << refusal;
    }
}

}  // namespace
