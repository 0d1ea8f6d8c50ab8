#include "services/sound/editing/edit_sound.h"

#include <algorithm>
#include <vector>

#include "host/app/state/instance_folder.h"
#include "services/files/file_commands.h"
#include "services/sound/files/sound_files.h"
#include "services/sound/mixer/sound_output.h"

namespace orv::services::sound {
namespace {

constexpr std::uint32_t kZeroPieceBytes = 4096;
constexpr std::size_t kCopyPieceBytes = 65536;

// A new file of a 44-byte header announcing `frames` frames; false when it cannot be written.
bool WriteWavHeaderFile(const std::string& path, std::uint32_t frames) {
    FileObject* file = OpenFileForWrite(path.c_str(), false);
    if (file == nullptr) return false;
    const bool written = WriteWavHeader(file, frames);
    CloseFileObject(file);
    return written;
}

// Copies `bytes` data bytes of the source's file behind the header in `into`; false when the
// source cannot be read or the copy not written whole.
bool CopyEditData(const SoundObject& source, const std::string& into, std::uint32_t bytes) {
    FileObject* from = OpenFileForRead(source.tempPath.c_str(), false);
    FileObject* to = from != nullptr ? OpenFileReadWrite(into.c_str(), false) : nullptr;
    bool copied =
        to != nullptr && SeekFileObject(from, source.dataStart) == 0 && SeekFileObject(to, kWavHeaderBytes) == 0;
    std::vector<std::uint8_t> piece(kCopyPieceBytes);
    while (copied && bytes > 0) {
        const std::size_t n = std::min<std::size_t>(bytes, piece.size());
        copied = ReadFileBytes(from, piece.data(), n) == n && WriteFileBytes(to, piece.data(), n) == n;
        bytes -= static_cast<std::uint32_t>(n);
    }
    CloseFileObject(from);
    CloseFileObject(to);
    return copied;
}

// A new sound streaming the WAV at `path`, made editable on it; null (the sound destroyed, the
// file deleted) when that fails.
SoundObject* LoadEditSound(const std::string& path) {
    SoundObject* sound = MakeSoundObject();
    if (sound == nullptr) {
        RemoveFileByPath(path.c_str());
        return nullptr;
    }
    sound->tempPath = path;  // from here on the file goes with the sound
    if (!LoadSoundFile(*sound, path.c_str(), true) || !OpenEditFiles(*sound, path)) {
        DestroySoundObject(sound);
        return nullptr;
    }
    sound->flags |= kSoundEditable;
    return sound;
}

// The data byte of (frame, channel), or -1 when it is not a sample of the sound.
std::int64_t SampleOffset(const SoundObject& sound, std::int64_t frame, std::int64_t channel) {
    if (frame < 0 || channel < 0 || frame > kMaxEditFrames || channel > kMaxEditFrames) return -1;
    const std::int64_t offset = frame * 4 + channel * 2;
    return offset < sound.dataBytes ? offset : -1;
}

// Moves a file to the data byte `offset` unless its cursor already stands there.
void PlaceCursor(const SoundObject& sound, FileObject* file, std::uint32_t& cursor, std::int64_t offset) {
    if (cursor == offset) return;
    cursor = static_cast<std::uint32_t>(offset);
    SeekFileObject(file, static_cast<std::int64_t>(sound.dataStart) + offset);
}

// Moves a block between the program's memory and the sound's file at data byte `offset` with
// `transfer` (the file layer's read or write): limited to the sound's end, whole samples, the
// cursor following the file. The bytes moved; 0 when nothing may move.
template <class Memory, class Transfer>
std::int32_t MoveEditBlock(SoundObject& sound, FileObject* file, std::uint32_t& cursor, Memory* memory,
                           std::int64_t offset, std::int64_t count, Transfer transfer) {
    if (!IsSoundEditable(sound) || memory == nullptr || offset < 0 || count <= 0 || offset >= sound.dataBytes) return 0;
    const std::int64_t bytes = std::min<std::int64_t>(count, sound.dataBytes - offset) & ~std::int64_t{1};
    if (bytes == 0) return 0;
    PlaceCursor(sound, file, cursor, offset);
    const auto moved = static_cast<std::uint32_t>(transfer(file, memory, static_cast<std::size_t>(bytes)));
    cursor += moved;
    return static_cast<std::int32_t>(moved);
}

}  // namespace

bool OpenEditFiles(SoundObject& sound, const std::string& path) {
    FileObject* reader = OpenFileForRead(path.c_str(), false);
    FileObject* writer = reader != nullptr ? OpenFileReadWrite(path.c_str(), false) : nullptr;
    if (writer == nullptr) {
        CloseFileObject(reader);
        return false;
    }
    SeekFileObject(reader, sound.dataStart);
    SeekFileObject(writer, sound.dataStart);
    sound.tempPath = path;
    sound.editReadFile = reader;
    sound.editWriteFile = writer;
    sound.editReadCursor = sound.editWriteCursor = 0;
    return true;
}

bool MakeEditTempFile(std::string& path) { return host::MakeInstanceTempFile(path, "wav", false); }

SoundObject* MakeEditSoundObject(std::int64_t ms) {
    // 44.1 frames a millisecond, in whole numbers so that no rounding of 44.1 loses a frame.
    const std::int64_t frames = ms > 0 ? std::min(ms, kMaxEditFrames) * 441 / 10 : 0;
    if (frames > kMaxEditFrames) return nullptr;
    std::string path;
    if (!MakeEditTempFile(path)) return nullptr;
    if (!WriteWavHeaderFile(path, 0)) {
        RemoveFileByPath(path.c_str());
        return nullptr;
    }
    SoundObject* sound = LoadEditSound(path);
    if (sound == nullptr) return nullptr;
    if (!ResizeEditSound(*sound, frames)) {
        DestroySoundObject(sound);
        return nullptr;
    }
    return sound;
}

SoundObject* CopyEditSound(SoundObject& source) {
    std::string path;
    if (!MakeEditTempFile(path)) return nullptr;
    // The copy's header announces the source's data as it is now, so the copy reads back whole.
    const std::uint32_t frames = source.dataBytes / kOutputFrameBytes;
    if (!WriteWavHeaderFile(path, frames) || !CopyEditData(source, path, frames * kOutputFrameBytes)) {
        RemoveFileByPath(path.c_str());
        return nullptr;
    }
    return LoadEditSound(path);
}

bool ResizeEditSound(SoundObject& sound, std::int64_t frames) {
    if (!IsSoundEditable(sound) || frames > kMaxEditFrames) return false;
    const auto newBytes = static_cast<std::uint32_t>(std::max<std::int64_t>(frames, 0) * 4);
    bool whole = true;
    if (newBytes > sound.dataBytes) {
        static const std::uint8_t zeros[kZeroPieceBytes] = {};
        SeekFileObject(sound.editWriteFile, static_cast<std::int64_t>(sound.dataStart) + sound.dataBytes);
        std::uint32_t have = sound.dataBytes;
        while (have < newBytes) {
            const std::uint32_t n = std::min(newBytes - have, kZeroPieceBytes);
            const auto written = static_cast<std::uint32_t>(WriteFileBytes(sound.editWriteFile, zeros, n));
            have += written;
            if (written < n) break;
        }
        // A disk that fills up ends the sound where its data does.
        whole = have == newBytes;
        sound.dataBytes = have - have % kOutputFrameBytes;
        SeekFileObject(sound.editWriteFile, static_cast<std::int64_t>(sound.dataStart) + sound.editWriteCursor);
    } else {
        sound.dataBytes = newBytes;
    }
    if (sound.editWriteCursor > sound.dataBytes)
        PlaceCursor(sound, sound.editWriteFile, sound.editWriteCursor, sound.dataBytes);
    if (sound.editReadCursor > sound.dataBytes)
        PlaceCursor(sound, sound.editReadFile, sound.editReadCursor, sound.dataBytes);
    RecomputeSoundLength(sound);
    return whole;
}

void SetEditSample(SoundObject& sound, std::int64_t frame, std::int64_t channel, std::int64_t value) {
    if (!IsSoundEditable(sound)) return;
    const std::int64_t offset = SampleOffset(sound, frame, channel);
    if (offset < 0) return;
    PlaceCursor(sound, sound.editWriteFile, sound.editWriteCursor, offset);
    const auto sample =
        static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32768, 32767)));
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(sample), static_cast<std::uint8_t>(sample >> 8)};
    // The cursor follows the file: a write that fails leaves it where the file stands.
    sound.editWriteCursor += static_cast<std::uint32_t>(WriteFileBytes(sound.editWriteFile, bytes, 2));
}

std::int32_t GetEditSample(SoundObject& sound, std::int64_t frame, std::int64_t channel) {
    if (!IsSoundEditable(sound)) return 0;
    const std::int64_t offset = SampleOffset(sound, frame, channel);
    if (offset < 0) return 0;
    PlaceCursor(sound, sound.editReadFile, sound.editReadCursor, offset);
    std::uint8_t bytes[2] = {};
    const std::size_t got = ReadFileBytes(sound.editReadFile, bytes, 2);
    sound.editReadCursor += static_cast<std::uint32_t>(got);
    return got == 2 ? static_cast<std::int16_t>(bytes[0] | bytes[1] << 8) : 0;
}

std::int32_t WriteEditBytes(SoundObject& sound, const void* source, std::int64_t offset, std::int64_t count) {
    return MoveEditBlock(sound, sound.editWriteFile, sound.editWriteCursor, source, offset, count, &WriteFileBytes);
}

std::int32_t ReadEditBytes(SoundObject& sound, void* destination, std::int64_t offset, std::int64_t count) {
    return MoveEditBlock(sound, sound.editReadFile, sound.editReadCursor, destination, offset, count, &ReadFileBytes);
}

}  // namespace orv::services::sound
