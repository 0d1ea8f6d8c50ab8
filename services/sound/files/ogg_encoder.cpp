/*
 * Encodes 16-bit stereo PCM at 44,100 Hz as Ogg Vorbis into a file the caller supplies on each
 * call. Starting an encoder writes the stream's headers; blocks of frames then go in order through
 * analysis, packets and pages, and a block of zero frames ends the stream. The library state lives
 * in the encoder between calls and is freed by the release, which leaves the file open.
 */
#include "services/sound/files/ogg_encoder.h"

#include <vorbis/vorbisenc.h>

#include <chrono>
#include <new>
#include <random>

namespace orv::services::sound {

// Must stay at one address once started: `dsp` keeps a pointer to `info`, and `block` one to
// `dsp`.
struct OggEncoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    bool endWritten = false;
};

namespace {

constexpr char kEncoderTag[] = "ENCODER";
constexpr char kEncoderText[] = "Orrivane - https://www.orrivane.example";

void WritePage(FileObject* file, const ogg_page& page) {
    WriteFileBytes(file, page.header, static_cast<std::size_t>(page.header_len));
    WriteFileBytes(file, page.body, static_cast<std::size_t>(page.body_len));
}

}  // namespace

// The generator is seeded once, on the first call. The mask clears the sign bit, so a serial is
// never negative: 0x80000005 gives 5.
std::int32_t NextOggSerial() {
    static std::mt19937 generator([] {
        std::random_device device;
        const auto now = static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
        return device() ^ now;
    }());
    return static_cast<std::int32_t>(generator() & 0x7FFFFFFF);
}

OggEncoder* StartOggEncoder(FileObject* file, float quality) {
    auto* encoder = new (std::nothrow) OggEncoder;
    if (encoder == nullptr) return nullptr;
    vorbis_info_init(&encoder->info);
    // On failure only `info` has been set up, so it alone is cleared; the full release would touch
    // uninitialised states.
    if (vorbis_encode_init_vbr(&encoder->info, 2, 44100, quality) != 0) {
        vorbis_info_clear(&encoder->info);
        delete encoder;
        return nullptr;
    }
    vorbis_comment_init(&encoder->comment);
    vorbis_comment_add_tag(&encoder->comment, kEncoderTag, kEncoderText);
    vorbis_analysis_init(&encoder->dsp, &encoder->info);
    vorbis_block_init(&encoder->dsp, &encoder->block);
    ogg_stream_init(&encoder->stream, NextOggSerial());

    ogg_packet identification;
    ogg_packet comments;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&encoder->dsp, &encoder->comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&encoder->stream, &identification);
    ogg_stream_packetin(&encoder->stream, &comments);
    ogg_stream_packetin(&encoder->stream, &codebooks);
    // Flushing forces out partly filled pages too, so the audio starts on a fresh page, as Vorbis
    // in Ogg requires.
    ogg_page page;
    while (ogg_stream_flush(&encoder->stream, &page) != 0) WritePage(file, page);
    return encoder;
}

// True once the stream's last page is written. A count of 0 or less ends the stream, so no frames
// may follow it.
bool EncodeOggFrames(OggEncoder* encoder, FileObject* file, const std::int16_t* frames, std::int32_t count) {
    if (count > 0) {
        float** buffer = vorbis_analysis_buffer(&encoder->dsp, count);
        for (std::int32_t i = 0; i < count; ++i) {
            // Scales to -1.0 up to just below 1.0: -32768 gives -1.0, 16384 gives 0.5.
            buffer[0][i] = frames[2 * i] * (1.0f / 32768.0f);
            buffer[1][i] = frames[2 * i + 1] * (1.0f / 32768.0f);
        }
    }
    vorbis_analysis_wrote(&encoder->dsp, count > 0 ? count : 0);
    while (vorbis_analysis_blockout(&encoder->dsp, &encoder->block) == 1) {
        vorbis_analysis(&encoder->block, nullptr);
        vorbis_bitrate_addblock(&encoder->block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&encoder->dsp, &packet) == 1) {
            ogg_stream_packetin(&encoder->stream, &packet);
            ogg_page page;
            // Only pages that are full, or that end the stream, come out here; other packets wait
            // in `stream` for a later call.
            while (!encoder->endWritten && ogg_stream_pageout(&encoder->stream, &page) != 0) {
                WritePage(file, page);
                if (ogg_page_eos(&page)) encoder->endWritten = true;
            }
        }
    }
    return encoder->endWritten;
}

void ReleaseOggEncoder(OggEncoder* encoder) {
    if (encoder == nullptr) return;
    // Reverse order of setup, since the later states refer to the earlier ones.
    ogg_stream_clear(&encoder->stream);
    vorbis_block_clear(&encoder->block);
    vorbis_dsp_clear(&encoder->dsp);
    vorbis_comment_clear(&encoder->comment);
    vorbis_info_clear(&encoder->info);
    delete encoder;
}

}  // namespace orv::services::sound
