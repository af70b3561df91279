/*
 * Checks the plan that decides whether each load or show of an ad succeeds, from scripted failures
 * first and then from a seeded fill rate. NextLoad and NextShow give an error or nothing, and each
 * call moves the plan on by one step. Equal settings must therefore give equal sequences of
 * answers.
 */
#include "sdk/ads/fill_plan.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sdk {
namespace {

// Takes the plan by value, so the draws made here do not advance the caller's plan. An empty
// answer from NextLoad means no error, which counts as a fill.
std::vector<bool> Fills(FillPlan plan, int loads) {
    std::vector<bool> fills;
    for (int i = 0; i < loads; ++i) fills.push_back(!plan.NextLoad(AdKind::Interstitial));
    return fills;
}

AdSandboxSettings Rate(double rate, uint32_t seed) {
    AdSandboxSettings s;
    s.fill = FillMode::Rate;
    s.fillRate = rate;
    s.seed = seed;
    return s;
}

TEST(FillPlanTest, ASeededRateGivesTheSameAnswersEveryTimeAndRoughlyTheRate) {
    auto first = Fills(FillPlan(Rate(0.3, 42)), 1000);
    EXPECT_EQ(first, Fills(FillPlan(Rate(0.3, 42)), 1000));
    EXPECT_NE(first, Fills(FillPlan(Rate(0.3, 43)), 1000));
    long filled = std::count(first.begin(), first.end(), true);
    // A rate of 0.3 over 1000 loads should fill about 300, and the limits leave 50 on either side.
    EXPECT_GT(filled, 250);
    EXPECT_LT(filled, 350);
}

TEST(FillPlanTest, RatesAtTheEndsAlwaysOrNeverFill) {
    auto none = Fills(FillPlan(Rate(0, 1)), 200);
    auto all = Fills(FillPlan(Rate(1, 1)), 200);
    EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), true), 200);
}

TEST(FillPlanTest, ScriptedFailuresDoNotUseUpTheDrawsOfTheRate) {
    // The rate's answers after the scripts are the ones an unscripted plan gives first, so a
    // script can be added in front of a recorded run without changing what follows.
    AdSandboxSettings scripted = Rate(0.5, 9);
    scripted.loadFailures = {{AdKind::Interstitial, 3, {1, "x"}}};
    FillPlan plan(scripted);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(plan.NextLoad(AdKind::Interstitial)->code, 1);
    // The three scripted answers are already used up in plan, so its next 50 come from the rate
    // alone.
    EXPECT_EQ(Fills(plan, 50), Fills(FillPlan(Rate(0.5, 9)), 50));
}

TEST(FillPlanTest, ShowFailuresAreScriptedPerKind) {
    AdSandboxSettings s;
    s.showFailures = {{AdKind::Rewarded, 2, {5, "x"}}};
    FillPlan plan(s);
    // Asking for another kind must not use up one of the two rewarded failures.
    EXPECT_FALSE(plan.NextShow(AdKind::Interstitial));
    EXPECT_TRUE(plan.NextShow(AdKind::Rewarded));
    EXPECT_TRUE(plan.NextShow(AdKind::Rewarded));
    EXPECT_FALSE(plan.NextShow(AdKind::Rewarded));
}

}  // namespace
}  // namespace sdk
