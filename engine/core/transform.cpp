/*
 * Keeps the tree of transforms and derives world values from local ones. The local setters store a
 * value and mark the subtree dirty; localToWorldMatrix rebuilds the cached matrix on the next
 * read, parents first. The world setters convert into the parent's space and go through the local
 * setters. The cache rests on one rule: everything below a dirty transform is dirty too, so a
 * change to a local value or a parent link must be followed by MarkDirty.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/misuse.h"

namespace engine {

void Transform::MarkDirty() {
    // A dirty transform's subtree is dirty already: reading any child reads (and cleans)
    // its parents first, and reparenting forces the walk below.
    if (worldDirty_) return;
    worldDirty_ = true;
    for (Transform* child : children_) child->MarkDirty();
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
    // Rounding over many Rotate calls would otherwise slowly pull the quaternion away from unit
    // length.
    localRotation_ = q.Normalized();
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    return localToWorldMatrix().Translation();
}

Quat Transform::rotation() const {
    // Multiplied up the chain of local rotations, not read from the world matrix, where rotation
    // and scale are mixed.
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::lossyScale() const {
    return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat q) {
    // World rotation is parent * local, so the parent's inverse has to stand on the left.
    SetLocalRotation(parent_ ? parent_->rotation().Inverse() * q : q);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A loop in the tree would keep root() and the other walks along parent_ from ever ending.
    if (newParent && (newParent == this || newParent->IsChildOf(this))) {
        ReportMisuse("SetParent: '" + newParent->owner_.name() + "' is '" + owner_.name() +
                     "' or lies under it, so '" + owner_.name() +
                     "' would become its own ancestor; the parent is left as it was. Move '" +
                     newParent->owner_.name() + "' out from under '" + owner_.name() +
                     "' first, or choose another parent");
        return;
    }
    // These must be read before the links change, as they come from the old parent chain. The
    // active state is taken here for the same reason: OnParentChanged gets what it was before the
    // move.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    bool wasActive = owner_.activeInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3::One();
        // A world scale of 6 under a parent scale of 2 gives a local scale of 3. Where the
        // parent's scale is about zero no local scale can restore the world one, so the value is
        // kept undivided.
        auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
        localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)};
        localRotation_ =
            parent_ ? (parent_->rotation().Inverse() * worldRot).Normalized() : worldRot;
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
    }
    worldDirty_ = false;  // the new parent chain invalidates the whole subtree
    MarkDirty();
    owner_.OnParentChanged(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    // A root has no sibling list to be placed in: its index reads as 0, and SetSiblingIndex leaves
    // it alone.
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    std::erase(siblings, this);
    // The index counts places after the removal: with siblings A, B, C, moving A to 2 gives B, C,
    // A. A larger index is clamped to the same place, which SetAsLastSibling relies on.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // The walk starts at this transform, so it counts as a child of itself. A null ancestor gives
    // false.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        // Just the direct children are compared at each step, and the first match is taken: if two
        // are named "a", "a/b" looks for "b" under the first one and does not come back for the
        // second.
        for (Transform* child : current->children_)
            if (child->owner_.name() == name) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // An empty path finds nothing, not this transform itself.
    return current == this ? nullptr : const_cast<Transform*>(current);
}

}  // namespace engine
