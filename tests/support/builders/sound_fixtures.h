#pragma once
// WAV files made byte by byte for the sound tests and the fuzz seeds: the 44-byte canonical header
// (each field can be set to a wrong value on purpose) and PCM samples.

#include <cstdint>
#include <string>
#include <vector>

namespace orv::test {

struct WavHeader {
    std::uint16_t channels = 2;
    std::uint32_t rate = 44100;
    std::uint16_t bits = 16;
    std::uint32_t fmtSize = 16;
    std::uint16_t formatTag = 1;
    std::string riff = "RIFF";
    std::string wave = "WAVE";
    std::string fmt = "fmt ";
    std::string dataId = "data";
    std::string extraChunk;      // bytes placed between the fmt chunk and the data chunk
    std::int64_t dataSize = -1;  // the size the header announces; -1: the PCM's own size
};

inline void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// A WAV file of the PCM bytes behind the described header.
inline std::string MakeWav(const WavHeader& header, const std::string& pcm) {
    const std::uint32_t dataSize =
        header.dataSize >= 0 ? static_cast<std::uint32_t>(header.dataSize) : static_cast<std::uint32_t>(pcm.size());
    const std::uint32_t frame = header.channels * (header.bits / 8u);
    std::string out = header.riff;
    PutLe(out, 36 + dataSize, 4);
    out += header.wave;
    out += header.fmt;
    PutLe(out, header.fmtSize, 4);
    PutLe(out, header.formatTag, 2);
    PutLe(out, header.channels, 2);
    PutLe(out, header.rate, 4);
    PutLe(out, header.rate * frame, 4);
    PutLe(out, frame, 2);
    PutLe(out, header.bits, 2);
    if (header.fmtSize > 16) out.append(header.fmtSize - 16, '\0');
    out += header.extraChunk;
    out += header.dataId;
    PutLe(out, dataSize, 4);
    return out + pcm;
}

// 16-bit PCM of interleaved samples.
inline std::string Pcm16(const std::vector<std::int16_t>& samples) {
    std::string out;
    for (std::int16_t s : samples) PutLe(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

// `frames` stereo frames whose left sample is `left(i)` and right sample `right(i)`.
template <class Left, class Right>
std::string StereoPcm16(std::int64_t frames, Left left, Right right) {
    std::vector<std::int16_t> samples;
    samples.reserve(static_cast<std::size_t>(frames) * 2);
    for (std::int64_t i = 0; i < frames; ++i) {
        samples.push_back(static_cast<std::int16_t>(left(i)));
        samples.push_back(static_cast<std::int16_t>(right(i)));
    }
    return Pcm16(samples);
}

// A 44,100 Hz 16-bit stereo WAV whose frame i holds (i % 1000, -(i % 1000)): every frame tells its
// own position.
inline std::string CountingWav(std::int64_t frames) {
    return MakeWav({},
                   StereoPcm16(
                       frames, [](std::int64_t i) { return i % 1000; }, [](std::int64_t i) { return -(i % 1000); }));
}

}  // namespace orv::test
