#!/usr/bin/env bash
# The nature chores, played by the bot on the phone and the tablet, each stage started straight
# at itself: every task's start and completion event reaches analytics.db, the stage finishes,
# and the stored stage moves on to the next one.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# level  stage  name  next level:stage  events that must be stored, in order
stages=(
  '0 4 L0_S05_Pathway 0:5 L1_PathDust_Start L1_PathDust_Comp L1_PathMud_Start L1_PathMud_Comp L1_PathGrass_Start L1_PathGrass_Comp'
  '0 5 L0_S06_Lawn 0:6 L1_LawnBugs_Start L1_LawnBugs_Comp L1_LawnDust_Start L1_LawnDust_Comp L1_LawnMud_Start L1_LawnMud_Comp L1_LawnSoil_Start L1_LawnSoil_Comp'
  '0 7 L0_S08_Shrubs 0:8 L1_Insects_Start L1_Insects_Comp L1_ShrubTrim_Start L1_ShrubTrim_Comp'
  '1 1 L1_S02_Commode 1:2 L2_CommodeLizards_Start L2_CommodeLizards_Comp L2_CommodeWeed_Start L2_CommodeWeed_Comp L2_CommodeTank_Start L2_CommodeTank_Comp'
  '2 0 L2_S01_Fireplace 2:1 L3_Soot_Start L3_Soot_Comp L3_Fire_Start L3_Fire_Comp'
)

source "$(dirname "$0")/lib/play_stages.sh"
play_stages
