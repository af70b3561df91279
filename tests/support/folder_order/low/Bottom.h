#pragma once

// A lower folder reaching up: the folder-order check must refuse this.
#include "game/high/Top.h"
