#pragma once

#include "engine/ui/rect.h"
#include "engine/ui/screen_labels.h"
#include "engine/ui/screen_overlay.h"

namespace sdk {
class ReviewSandbox;
}

// The sandbox store's in-app review, drawn by the game while a launched flow is open: a small
// card with five stars and the store's two answers. Either answer ends the flow; as in the
// store, the game is never told which stars were given. On a phone the store draws its own
// dialog and this is not created.
class TestReviewDialog : public engine::ScreenOverlay {
  public:
    sdk::ReviewSandbox* review = nullptr;

    int screenOrder() const override { return 10001; }  // over test ads, as the store's is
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

  protected:
    bool TakePress(engine::Vec2 point) override;

  private:
    bool Open() const;

    int stars_ = 0;
    engine::ScreenLabels labels_;
};
