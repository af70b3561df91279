#include "game/ads/AdsManager.h"
