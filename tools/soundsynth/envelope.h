// Loudness over the life of one event.
#pragma once

#include "recipe.h"

namespace soundsynth {

// The envelope's gain `seconds` into an event that lasts `event_seconds`.
double EnvelopeGain(const Envelope& envelope, double seconds, double event_seconds);

}  // namespace soundsynth
