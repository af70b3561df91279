#!/usr/bin/env bash
# The brushing, buffing, spraying and paint stages, played by the bot on the phone and on the
# tablet, each started straight at its stage: the stage finishes, each of its tasks sends its
# start and its completion event (in analytics.db, in the order played), and the stored stage
# moves on to the next one. A layer that never comes clean or a tap target out of reach
# stalls the bot here instead.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# level  stage  name  next level:stage  each task's start and completion events, in order
stages=(
  '0 2 L0_S03_LawnVehicle 0:3 L1_CarMud_Start L1_CarMud_Comp L1_CarBuff_Start L1_CarBuff_Comp L1_CarParts_Start L1_CarParts_Comp L1_CarPaint_Start L1_CarPaint_Comp'
  '1 0 L1_S01_BathTub 1:1 L2_TubLitter_Start L2_TubLitter_Comp L2_TubMud_Start L2_TubMud_Comp L2_TubScrub_Start L2_TubScrub_Comp L2_TubBuff_Start L2_TubBuff_Comp'
  '0 3 L0_S04_TableChair 0:4 L1_SeatSoap_Start L1_SeatSoap_Comp L1_SeatScrub_Start L1_SeatScrub_Comp L1_SeatBuff_Start L1_SeatBuff_Comp L1_TableItems_Start L1_TableItems_Comp'
  '2 1 L2_S02_Sofa 2:2 L3_SofaLint_Start L3_SofaLint_Comp L3_SofaSew_Start L3_SofaSew_Comp L3_SofaScrub_Start L3_SofaScrub_Comp'
  '0 11 L0_S12_SideWall 1:0 L1_WallMud_Start L1_WallMud_Comp L1_WallGrind_Start L1_WallGrind_Comp L1_WallPaint_Start L1_WallPaint_Comp'
)

source "$(dirname "$0")/lib/play_stages.sh"
play_stages
