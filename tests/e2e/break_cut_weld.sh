#!/usr/bin/env bash
# The breaking, cutting and welding stages, played by the bot on the phone and the tablet, each
# started from the splash screen with the player's store seeded at that stage: the bot finishes
# the stage, every chore's start and completion events reach analytics.db in the order the
# chores play, and the stored stage moves on to the next one (the wall, the last of its level,
# stores the next level's first stage). A chore that stalls (a shard
# never knocked out, a rail the grinder never cuts, a welder that never reaches its point)
# fails here instead of finishing.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# level  stage  name  next level:stage  events that must reach analytics.db, in order
stages=(
  '0 8 L0_S09_Window     0:9  L1_WindowGlass_Start L1_WindowGlass_Comp L1_WindowMud_Start L1_WindowMud_Comp'
  '0 9 L0_S10_HouseFront 0:10 L1_HouseBars_Start L1_HouseBars_Comp L1_HouseRails_Start L1_HouseRails_Comp L1_HouseWeld_Start L1_HouseWeld_Comp'
  '1 2 L1_S03_Sink       1:3  L2_SinkCut_Start L2_SinkCut_Comp L2_SinkBuff_Start L2_SinkBuff_Comp L2_SinkDrain_Start L2_SinkDrain_Comp'
  '2 3 L2_S04_Wall       0:0  L3_Cobwebs_Start L3_Cobwebs_Comp L3_ShelfBolts_Start L3_ShelfBolts_Comp L3_Bricks_Start L3_Bricks_Comp L3_CleanListSoon_Start L3_CleanListSoon_Comp'
)

source "$(dirname "$0")/lib/play_stages.sh"
play_stages
