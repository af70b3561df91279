// A text picture of a rendered sound, for tuning recipes without speakers: loudness,
// brightness and frequency bands over time, and for loops how big the step at the seam is.
#pragma once

#include <string>
#include <vector>

namespace soundsynth {

std::string DescribeSound(const std::vector<float>& samples, bool loop);

// The sample-to-sample step across the loop point, divided by the largest step inside the
// sound. At or below 1 the seam is no rougher than the sound itself.
double SeamRoughness(const std::vector<float>& samples);

}  // namespace soundsynth
