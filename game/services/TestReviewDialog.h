#pragma once

#include "engine/render/screen_drawable.h"
#include "engine/ui/rect.h"
#include "engine/ui/screen_labels.h"

namespace sdk {
class ReviewSandbox;
}

// The sandbox store's in-app review, drawn by the game while a launched flow is open: a small
// card with five stars and the store's two answers. Either answer ends the flow; as in the
// store, the game is never told which stars were given. On a phone the store draws its own
// dialog and this is not created.
class TestReviewDialog : public engine::ScreenDrawable {
  public:
    sdk::ReviewSandbox* review = nullptr;

    int screenOrder() const override { return 10001; }  // over test ads, as the store's is
    // Presses reach the overlay before the game, as a phone's ad or store screen takes them.
    void OnEnable() override;
    void OnDisable() override;
    void DrawScreen(engine::DrawContext& context) override;

    // Where things go on a screen of the given size (pixels from the bottom left).
    static engine::Rect CardRect(int screenWidth, int screenHeight);
    static engine::Rect NotNowRect(int screenWidth, int screenHeight);
    static engine::Rect SubmitRect(int screenWidth, int screenHeight);
    static engine::Rect StarRect(int star, int screenWidth, int screenHeight);  // 0..4

    // A tap while the dialog is open: a star chooses the stars, an answer closes the dialog.
    // Returns true when the dialog took the tap (it takes every tap while open).
    bool Tap(engine::Vec2 point, int screenWidth, int screenHeight);
    int stars() const { return stars_; }

    const char* TypeName() const override { return "TestReviewDialog"; }

  private:
    bool Open() const;

    int stars_ = 0;
    engine::ScreenLabels labels_;
    int interceptor_ = 0;
};
