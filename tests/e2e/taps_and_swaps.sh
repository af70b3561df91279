#!/usr/bin/env bash
# The tap-and-swap stages, played by the bot from a launch straight into each stage on the
# phone and on the tablet: it finishes the stage, every task's start and completion events are
# in analytics.db (with the events the chores report themselves), and the stored stage moves on
# (the last stage of a level stores the next level's first stage).
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# level stage name  next level:stage  events that must be in the journal
stages=(
  '0 1 L0_S02_Fence 0:2 L1_FenceBag_Start L1_FenceBag_Comp L1_FencePlace_Start L1_FencePlace_Comp L1_FenceRew_Show'
  '0 6 L0_S07_Fountain 0:7 L1_FountainTrash_Start L1_FountainTrash_Comp L1_FountainMoss_Start L1_FountainMoss_Comp L1_FountainStones_Start L1_FountainStones_Comp L1_fountainRew_Show'
  '0 10 L0_S11_FrontDoor 0:11 L1_DoorStickers_Start L1_DoorStickers_Comp L1_DoorGlass_Start L1_DoorGlass_Comp L1_DoorPaint_Start L1_Paint_Comp L1_DoorPaint_Comp'
  '1 3 L1_S04_SinkMirror 2:0 L2_Mirror_Start L2_Mirror_Comp L2_MirrorFrame_Start L2_MirrorFrame_Comp L2_SinkTap_Start L1_CarScreen_click L2_SinkTap_Comp L2_TapShine_Start L2_TapShine_Comp L2_SinkRew_Show'
  '2 2 L2_S03_Floor 2:3 L3_FloorTrash_Start L3_FloorTrash_Comp L3_FloorGum_Start L3_FloorGum_Comp L3_FloorPipe_Start L3_FloorPipeRemove_click L3_FloorPipe_Comp L3_FloorItems_Start L3_FloorItems_Comp L3_FloorRew_Show'
)

source "$(dirname "$0")/lib/play_stages.sh"
events_once=1            # the journal holds each event once
refused_in_log='misuse:'
# The door's colour is the look the house shows from now on.
after_stage() {
  [ "$1" != L0_S11_FrontDoor ] || [ -n "$(stored_pref "$3" SAVED_SPRITES_FrontDoor_0)" ] \
    || { echo "$1 on the $2: the door's colour was not stored"; return 1; }
}
play_stages
