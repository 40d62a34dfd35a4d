/*
 * Encodes mono float samples to MP3 in memory: LAME is configured, the samples are converted to
 * 16-bit, fed in chunks and flushed at the end.
 */
#include "Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "ContentError.h"

namespace rvc {

std::string encodeMp3(const std::vector<float>& samples, int sampleRate, int kbps) {
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> lame(lame_init(), lame_close);
    if (!lame) throw ContentError("LAME cannot start");
    lame_set_in_samplerate(lame.get(), sampleRate);
    // Fixing the output rate keeps LAME from choosing a lower one and resampling. These settings
    // must all precede lame_init_params(), which puts them into effect.
    lame_set_out_samplerate(lame.get(), sampleRate);
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_brate(lame.get(), kbps);
    lame_set_quality(lame.get(), 5);
    lame_set_bWriteVbrTag(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0) throw ContentError("LAME rejects the encoding settings");

    // A full-scale 1.0 becomes 32000, a little below the 16-bit limit of 32767; clamping first
    // keeps louder input from wrapping round.
    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32000.0f));

    std::string out;
    constexpr int kChunk = 8192;
    // LAME's worst case is 1.25 bytes per sample plus 7200, here 10240 + 7200 = 17440 bytes.
    std::vector<unsigned char> buffer(static_cast<size_t>(kChunk * 5 / 4 + 7200));
    // 20000 samples go in as 8192, 8192 and 3616. A call may return 0 bytes, since LAME holds
    // samples back until it has whole frames.
    for (size_t start = 0; start < pcm.size(); start += kChunk) {
        int count = static_cast<int>(std::min<size_t>(kChunk, pcm.size() - start));
        int written = lame_encode_buffer(lame.get(), pcm.data() + start, nullptr, count, buffer.data(),
                                         static_cast<int>(buffer.size()));
        if (written < 0) throw ContentError("LAME failed to encode (" + std::to_string(written) + ")");
        out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(written));
    }
    // Without the flush, the samples LAME still holds would be missing from the end of the sound.
    int written = lame_encode_flush(lame.get(), buffer.data(), static_cast<int>(buffer.size()));
    if (written < 0) throw ContentError("LAME failed to finish (" + std::to_string(written) + ")");
    out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(written));
    return out;
}

}  // namespace rvc
