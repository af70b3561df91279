/*
 * Checks ComponentCast against dynamic_cast, which sets what each cast should give. Answers are
 * kept in a table, so the tests repeat their questions: later rounds can meet answers stored by
 * earlier ones, first with a few types and then with enough of them to push each other out.
 */
#include "engine/core/component_cast.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

using namespace engine;

namespace {

struct Shape : Component {};
struct Square : Shape {};
// A second base besides Component, as the UI's pointer handlers are: the cast moves the pointer.
struct Clickable {
    virtual ~Clickable() = default;
    int clicks = 0;
};
struct Button : Component, Clickable {};
struct Plain : Component {};

// Many component types, more than the table has slots, so answers clash and are replaced.
template <int N>
struct Many : Component {};
template <int... N>
std::vector<std::unique_ptr<Component>> MakeMany(std::integer_sequence<int, N...>) {
    std::vector<std::unique_ptr<Component>> all;
    (all.push_back(std::make_unique<Many<N>>()), ...);
    return all;
}

}  // namespace

TEST(ComponentCast, AnswersAsDynamicCastDoesEveryTimeItIsAsked) {
    Square square;
    Shape shape;
    Button button;
    Plain plain;
    Component* all[] = {&square, &shape, &button, &plain};
    for (int round = 0; round < 2; ++round) {
        for (Component* c : all) {
            EXPECT_EQ(ComponentCast<Shape>(c), dynamic_cast<Shape*>(c));
            EXPECT_EQ(ComponentCast<Square>(c), dynamic_cast<Square*>(c));
            EXPECT_EQ(ComponentCast<Clickable>(c), dynamic_cast<Clickable*>(c));
            EXPECT_EQ(ComponentCast<Button>(c), dynamic_cast<Button*>(c));
            const Component* constant = c;
            EXPECT_EQ(ComponentCast<Shape>(constant), dynamic_cast<const Shape*>(constant));
        }
    }
    EXPECT_EQ(ComponentCast<Clickable>(&button), static_cast<Clickable*>(&button));
    // Clickable is Button's second base, so it lies at another address than the Component part.
    // Comparing as void* keeps the compiler from converting one pointer to the other's type and
    // hiding that shift.
    EXPECT_NE(static_cast<void*>(ComponentCast<Clickable>(&button)), static_cast<void*>(&button));
    EXPECT_EQ(ComponentCast<Shape>(static_cast<Component*>(nullptr)), nullptr);
}

TEST(ComponentCast, ManyTypesSharingTheTableStillGetTheirOwnAnswers) {
    auto many = MakeMany(std::make_integer_sequence<int, 150>{});
    Square square;
    for (int round = 0; round < 3; ++round) {
        for (const auto& c : many) {
            EXPECT_EQ(ComponentCast<Many<7>>(c.get()), dynamic_cast<Many<7>*>(c.get()));
            EXPECT_EQ(ComponentCast<Shape>(c.get()), nullptr);
            // Asked again after each of the 150 types, so this answer must stay right even when
            // another type has taken its slot in between.
            EXPECT_EQ(ComponentCast<Shape>(&square), &square);
        }
    }
}
