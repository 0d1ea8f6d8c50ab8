#include "services/sound/files/ogg_source.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>

#include "platform/files/streams.h"

namespace orv::services::sound {
namespace {

// A damaged stream reports each gap once and goes on after it; a few in a row end the read.
constexpr int kHolesPerRead = 8;

// The decoder reads its file through a stream of the platform's, which refuses a folder and opens
// a pipe without waiting for a writer.
const ov_callbacks kStreamCallbacks = {
    [](void* into, std::size_t size, std::size_t count, void* stream) {
        return std::fread(into, size, count, static_cast<std::FILE*>(stream));
    },
    [](void* stream, ogg_int64_t offset, int origin) {
        return fseeko(static_cast<std::FILE*>(stream), static_cast<off_t>(offset), origin);
    },
    [](void* stream) { return platform::files::CloseStream(static_cast<std::FILE*>(stream)); },
    [](void* stream) { return static_cast<long>(ftello(static_cast<std::FILE*>(stream))); },
};

}  // namespace

bool OpenOggSource(SoundObject& sound, const std::string& path) {
    auto* file = new (std::nothrow) OggVorbis_File;
    if (file == nullptr) return false;
    std::FILE* stream = platform::files::OpenStream(path.c_str(), "rb");
    if (stream == nullptr || ov_open_callbacks(stream, file, nullptr, 0, kStreamCallbacks) != 0) {
        if (stream != nullptr) platform::files::CloseStream(stream);
        delete file;  // a failed open leaves nothing to clear
        return false;
    }
    const vorbis_info* info = ov_info(file, -1);
    const ogg_int64_t frames = ov_pcm_total(file, -1);
    if (ov_seekable(file) == 0 || info == nullptr || info->channels < 1 || info->rate < 1 || frames < 0) {
        ov_clear(file);
        delete file;
        return false;
    }
    sound.oggFile = file;
    sound.flags |= kSoundOgg;
    sound.sampleRate = static_cast<std::uint32_t>(std::min<long>(info->rate, std::numeric_limits<std::int32_t>::max()));
    sound.channels = static_cast<std::uint32_t>(info->channels);
    sound.bitsPerSample = 16;
    const std::uint64_t bytes = static_cast<std::uint64_t>(frames) * sound.channels * 2;
    // The byte count is 32-bit: longer streams play their first 4 GB.
    sound.dataBytes =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 0xFFFFFFFFu - 0xFFFFFFFFu % (sound.channels * 2)));
    return true;
}

std::uint64_t ReadOggBytes(SoundObject& sound, std::uint8_t* destination, std::uint64_t bytes) {
    if (sound.oggFile == nullptr) return 0;
    std::uint64_t got = 0;
    int holes = 0;
    while (got < bytes) {
        const int ask = static_cast<int>(std::min<std::uint64_t>(bytes - got, 4096));
        int section = 0;
        const long n = ov_read(sound.oggFile, reinterpret_cast<char*>(destination + got), ask, 0, 2, 1, &section);
        if (n > 0) {
            got += static_cast<std::uint64_t>(n);
        } else if (n == OV_HOLE && ++holes < kHolesPerRead) {
            continue;
        } else {
            break;
        }
    }
    return got;
}

void SeekOggFrame(SoundObject& sound, std::int64_t frame) {
    if (sound.oggFile != nullptr) ov_pcm_seek(sound.oggFile, frame);
}

void SkipOggFrames(SoundObject& sound, std::int64_t frames) {
    if (sound.oggFile == nullptr) return;
    const ogg_int64_t at = ov_pcm_tell(sound.oggFile);
    if (at >= 0) ov_pcm_seek(sound.oggFile, at + frames);
}

void CloseOggSource(SoundObject& sound) {
    if (sound.oggFile == nullptr) return;
    ov_clear(sound.oggFile);
    delete sound.oggFile;
    sound.oggFile = nullptr;
}

}  // namespace orv::services::sound
