// MP3 files from synthesised sound, through LAME: mono, constant bit rate, no tag that holds
// a date or anything else that would change between two encodings of the same sound.
#pragma once

#include <string>
#include <vector>

namespace rvc {

// The MP3 bytes of `samples` (mono, -1 to 1, at `sampleRate` Hz). Throws ContentError when
// LAME refuses.
std::string encodeMp3(const std::vector<float>& samples, int sampleRate, int kbps = 96);

}  // namespace rvc
