/*
 * Binds UI properties to the generic tween code. Each shortcut hands Property a getter and setter
 * pair as template arguments, along with the element, the target value and the duration. The pairs
 * are plain functions local to this file, so a new tweened property needs one such pair and one
 * shortcut.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

float GraphicAlpha(Graphic& g) {
    return g.color.a;
}
void SetGraphicAlpha(Graphic& g, float a) {
    g.color.a = a;
}
engine::Color GraphicColor(Graphic& g) {
    return g.color;
}
void SetGraphicColor(Graphic& g, engine::Color c) {
    g.color = c;
}
float Fill(Image& i) {
    return i.fillAmount;
}
void SetFill(Image& i, float f) {
    // The fill goes through the image's own setter, while the other setters here write their field
    // directly.
    i.SetFillAmount(f);
}
float GroupAlpha(CanvasGroup& g) {
    return g.alpha;
}
void SetGroupAlpha(CanvasGroup& g, float a) {
    g.alpha = a;
}
Vec2 Anchored(RectTransform& r) {
    return r.anchoredPosition;
}
void SetAnchored(RectTransform& r, Vec2 p) {
    r.anchoredPosition = p;
}
float AnchoredX(RectTransform& r) {
    return r.anchoredPosition.x;
}
void SetAnchoredX(RectTransform& r, float x) {
    // Only x is written, so a tween on y can run at the same time; SetAnchored writes both axes
    // and would overwrite either.
    r.anchoredPosition.x = x;
}
float AnchoredY(RectTransform& r) {
    return r.anchoredPosition.y;
}
void SetAnchoredY(RectTransform& r, float y) {
    r.anchoredPosition.y = y;
}

}  // namespace

Tween Tweens::Fade(Graphic& graphic, float alpha, float duration) {
    return Property<GraphicAlpha, SetGraphicAlpha>(graphic, alpha, duration);
}
// Inside Tweens the bare name Color finds this function, so the type needs its engine:: prefix.
Tween Tweens::Color(Graphic& graphic, engine::Color to, float duration) {
    return Property<GraphicColor, SetGraphicColor>(graphic, to, duration);
}
Tween Tweens::FillAmount(Image& image, float to, float duration) {
    return Property<Fill, SetFill>(image, to, duration);
}
Tween Tweens::Fade(CanvasGroup& group, float alpha, float duration) {
    return Property<GroupAlpha, SetGroupAlpha>(group, alpha, duration);
}
Tween Tweens::AnchorPos(RectTransform& rect, Vec2 to, float duration) {
    return Property<Anchored, SetAnchored>(rect, to, duration);
}
Tween Tweens::AnchorPosX(RectTransform& rect, float to, float duration) {
    return Property<AnchoredX, SetAnchoredX>(rect, to, duration);
}
Tween Tweens::AnchorPosY(RectTransform& rect, float to, float duration) {
    return Property<AnchoredY, SetAnchoredY>(rect, to, duration);
}

}  // namespace engine
