/*
 * Draws a star-rating card over the whole screen and answers taps on it while the review sandbox
 * reports its dialog as showing. The layout functions derive each rectangle from the screen size
 * alone, and both DrawScreen and Tap call them, so what is drawn and what can be pressed stay in
 * step. Tap changes stars_, which the next draw reads, and either button ends the flow through
 * review.
 */
#include "game/services/TestReviewDialog.h"

#include "engine/device/device.h"
#include "sdk/review/review_sandbox.h"

using engine::Color;
using engine::Rect;
using engine::Vec2;

namespace {

void Fill(engine::DrawContext& context, const Rect& rect, Color colour) {
    context.DrawQuad(nullptr, rect.center(), rect.size(), 0, colour);
}

}  // namespace

// Both sides come from the width, so the card keeps its shape on tall screens: 1000 by 2000 gives
// 840 by 620 at (80, 690).
Rect TestReviewDialog::CardRect(int w, int h) {
    const float width = w * 0.84f, height = w * 0.62f;
    return {(w - width) / 2, (h - height) / 2, width, height};
}

Rect TestReviewDialog::NotNowRect(int w, int h) {
    const Rect card = CardRect(w, h);
    const float margin = card.width * 0.06f;
    const float width = (card.width - 3 * margin) / 2, height = card.height * 0.17f;
    return {card.x + margin, card.y + margin, width, height};
}

// Mirrors the "Not now" button about the card's middle. On an 840 wide card the margin is 50.4 and
// each button is 344.4 wide, which leaves one more margin between them.
Rect TestReviewDialog::SubmitRect(int w, int h) {
    const Rect notNow = NotNowRect(w, h);
    const Rect card = CardRect(w, h);
    return {card.xMax() - (notNow.x - card.x) - notNow.width, notNow.y, notNow.width,
            notNow.height};
}

Rect TestReviewDialog::StarRect(int star, int w, int h) {
    const Rect card = CardRect(w, h);
    const float side = card.width * 0.13f, gap = card.width * 0.03f;
    const float row = 5 * side + 4 * gap;
    return {card.x + (card.width - row) / 2 + star * (side + gap), card.y + card.height * 0.34f,
            side, side};
}

bool TestReviewDialog::Open() const {
    return review && review->IsDialogShowing();
}

bool TestReviewDialog::TakePress(Vec2 point) {
    return Tap(point, engine::Screen::width(), engine::Screen::height());
}

bool TestReviewDialog::Tap(Vec2 point, int w, int h) {
    if (!Open()) return false;
    // The star squares don't overlap, so at most one matches; index 2 stores 3, and DrawScreen
    // then lights indexes 0 to 2.
    for (int star = 0; star < 5; ++star)
        if (StarRect(star, w, h).Contains(point)) stars_ = star + 1;
    if (NotNowRect(w, h).Contains(point) || SubmitRect(w, h).Contains(point)) {
        // Cleared as the flow ends, so the next dialog opens with no star lit.
        stars_ = 0;
        review->Finish();
    }
    return true;
}

void TestReviewDialog::DrawScreen(engine::DrawContext& context) {
    if (!Open()) return;
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    Fill(context, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0, 0, 0, 0.45f});
    const Rect card = CardRect(w, h);
    Fill(context, card, {1, 1, 1});
    const Color ink{0.13f, 0.15f, 0.2f}, grey{0.45f, 0.47f, 0.5f};
    const int title = static_cast<int>(w * 0.05f), small = static_cast<int>(w * 0.032f);
    labels_.Draw(context, "Rate this app", title,
                 {card.center().x, card.yMax() - card.height * 0.14f}, ink, true);
    labels_.Draw(context, "Tell others what you think (sandbox store)", small,
                 {card.center().x, card.yMax() - card.height * 0.27f}, grey);
    for (int star = 0; star < 5; ++star) {
        const Rect r = StarRect(star, w, h);
        const bool lit = star < stars_;
        labels_.Draw(context, "\u2605", static_cast<int>(r.height), r.center(),
                     lit ? Color{0.98f, 0.73f, 0.1f} : Color{0.82f, 0.83f, 0.85f});
    }
    const Rect notNow = NotNowRect(w, h), submit = SubmitRect(w, h);
    Fill(context, notNow, {0.92f, 0.93f, 0.95f});
    Fill(context, submit, {0.1f, 0.45f, 0.9f});
    labels_.Draw(context, "Not now", small, notNow.center(), {0.1f, 0.45f, 0.9f}, true);
    labels_.Draw(context, "Submit", small, submit.center(), {1, 1, 1}, true);
}
