/*
 * Loads a WAV or Ogg file into a sound, and writes the WAV header that a save begins with.
 * LoadSoundFile resolves the path, opens the device and picks the reader by extension; the reader
 * fills in the source and its format, and the length is computed from them afterwards. For a WAV
 * the checked header decides the way: small data is copied into memory and the file closed, while
 * larger or forced data stays in the open file.
 */
#include "services/sound/files/sound_files.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/path_helpers.h"
#include "services/files/file_commands.h"
#include "services/sound/files/ogg_source.h"
#include "services/sound/mixer/sound_output.h"

namespace orv::services::sound {
namespace {

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters: the
// bytes 44 AC 00 00 give 0xAC44, which is 44100.
std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void PutLe32(std::uint8_t* p, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
void PutLe16(std::uint8_t* p, std::uint16_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

// The sound's fields are set only after the last check of the branch taken, so a false return
// leaves them as they were and no file open.
bool ReadWavFile(SoundObject& sound, const std::string& path, bool forceStream) {
    if (GetFileSizeByPath(path.c_str()) < kWavHeaderBytes) return false;
    FileObject* file = OpenFileForRead(path.c_str(), false);
    if (file == nullptr) return false;
    std::uint8_t header[kWavHeaderBytes];
    WavFormat format;
    if (ReadFileBytes(file, header, sizeof header) != sizeof header || !ParseWavHeader(header, format)) {
        CloseFileObject(file);
        return false;
    }
    // The data the file really holds: a header that announces more plays what is there.
    const std::int64_t held = GetFileObjectSize(file) - kWavHeaderBytes;
    // A header announcing 1000 bytes in a file of 544 gives 500. Bytes beyond the announced count
    // are left out.
    const std::uint32_t dataBytes =
        held < format.dataBytes ? static_cast<std::uint32_t>(held > 0 ? held : 0) : format.dataBytes;
    // Exactly 102400 bytes still go to memory, 102401 are streamed. A forced stream skips the
    // check for empty data below.
    if (dataBytes > kStreamingThreshold || forceStream) {
        // The sound holds the open file from here on. Its read offset counts from the start of the
        // file, header included; for data in memory it counts from 0.
        sound.streamFile = file;
        sound.dataStart = kWavHeaderBytes;
        sound.readOffset = kWavHeaderBytes;
        sound.flags |= kSoundStreamed | kSoundWav;
    } else {
        if (dataBytes == 0) {
            CloseFileObject(file);
            return false;
        }
        auto* data = static_cast<std::uint8_t*>(std::malloc(dataBytes));
        // A short read fails the load. Freeing a null pointer does nothing, so one branch serves
        // both failures.
        if (data == nullptr || ReadFileBytes(file, data, dataBytes) != dataBytes) {
            std::free(data);
            CloseFileObject(file);
            return false;
        }
        CloseFileObject(file);
        sound.data = data;
        sound.readOffset = 0;
        sound.flags |= kSoundWav;
    }
    sound.dataBytes = dataBytes;
    sound.sampleRate = format.sampleRate;
    sound.bitsPerSample = format.bitsPerSample;
    sound.channels = format.channels;
    return true;
}

}  // namespace

// The caller must supply all 44 bytes. The offsets are fixed, so a file with another chunk between
// "fmt " and "data" is refused. The format may already be filled in when a later check returns
// false.
bool ParseWavHeader(const std::uint8_t* header, WavFormat& format) {
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0 ||
        std::memcmp(header + 12, "fmt ", 4) != 0 || Le32(header + 16) != 16 || Le16(header + 20) != 1 ||
        std::memcmp(header + 36, "data", 4) != 0)
        return false;
    format.channels = Le16(header + 22);
    format.sampleRate = Le32(header + 24);
    format.bitsPerSample = Le16(header + 34);
    format.dataBytes = Le32(header + 40);
    // The mixer converts 8-bit unsigned and 16-bit signed samples, frame by frame through its
    // staging block; anything else has nothing it could play (and a rate of 0 no length in time).
    if (format.channels == 0 || format.sampleRate == 0) return false;
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
    return static_cast<std::uint32_t>(format.channels) * (format.bitsPerSample / 8) <= kStagingBytes;
}

bool LoadSoundFile(SoundObject& sound, const char* path, bool forceStream) {
    if (GetPathKind(path) == 0) return false;
    std::string absolute(TextOrEmpty(path));
    MakeAbsolutePath(absolute);
    // Stored before the device and the file are tried, so a failed load can leave the path set.
    sound.path = absolute;
    if (!OpenSoundDevice()) return false;
    const std::string extension = MakePathExtension(absolute);
    bool loaded = false;
    if (extension == "wav")
        loaded = ReadWavFile(sound, absolute, forceStream);
    else if (extension == "ogg")
        loaded = OpenOggSource(sound, absolute);
    if (!loaded) return false;
    // Has to follow the reader, which sets the data size and format; the result below depends on
    // the new length.
    RecomputeSoundLength(sound);
    // A sound without one whole frame would never play nor end (an Ogg stream without samples,
    // WAV data shorter than a frame); only a sound that is made to be written to may start empty.
    return sound.length > 0 || forceStream;
}

// At kMaxWavFileFrames, 536,870,900 frames, the data takes 2,147,483,600 bytes, so the sums here
// stay within 32 bits.
bool WriteWavHeader(FileObject* file, std::uint32_t frames) {
    const std::uint32_t dataBytes = frames * 4;
    std::uint8_t header[kWavHeaderBytes];
    std::memcpy(header, "RIFF", 4);
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 bytes of header plus the
    // data, so 40 for a single frame.
    PutLe32(header + 4, dataBytes + 36);
    std::memcpy(header + 8, "WAVE", 4);
    std::memcpy(header + 12, "fmt ", 4);
    PutLe32(header + 16, 16);
    PutLe16(header + 20, 1);
    PutLe16(header + 22, 2);
    PutLe32(header + 24, kOutputRate);
    PutLe32(header + 28, kOutputRate * kOutputFrameBytes);
    PutLe16(header + 32, kOutputFrameBytes);
    PutLe16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    PutLe32(header + 40, dataBytes);
    return WriteFileBytes(file, header, sizeof header) == sizeof header;
}

}  // namespace orv::services::sound
