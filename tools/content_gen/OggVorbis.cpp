// Ogg Vorbis encoding through libvorbisenc.
#include "content_gen/OggVorbis.h"

#include <algorithm>
#include <fstream>

#include <vorbis/vorbisenc.h>

namespace contentgen {
namespace {

// A fixed stream serial number, so that a generated file is the same every time.
constexpr int kSerial = 0x5a41;
// Samples per channel handed to the encoder at a time.
constexpr int kBlock = 4096;

// libogg keeps a page's header and body in two separate buffers, and the file needs them back to
// back in this order. The stream's error state sticks, so an earlier failed write also gives false
// here.
bool WritePage(std::ofstream& out, const ogg_page& page)
{
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    return static_cast<bool>(out);
}

// Hands the encoder's finished blocks to the stream and writes its full pages.
bool Drain(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream, std::ofstream& out)
{
    ogg_packet packet;
    ogg_page page;
    // The order is fixed by the library: a block is analysed, goes through the bitrate manager,
    // comes out as packets, and the stream gathers those into pages. Pageout yields a page only
    // when enough has been gathered; the remainder waits in the stream for the next call or the
    // final flush.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page))
                if (!WritePage(out, page)) return false;
        }
    }
    return true;
}

} // namespace

bool WriteOggVorbis(const std::filesystem::path& file, const std::vector<float>& left, const std::vector<float>& right,
    int sampleRate, float quality)
{
    // The loop below indexes both channels by the left one's length. Checking before the file is
    // opened also keeps an existing file from being truncated for input that is refused.
    if (left.size() != right.size()) return false;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, sampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "zephon-content-gen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kSerial);

    // A decoder needs these three packets before any audio and in this order: identification,
    // comments, codebooks.
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    bool ok = true;
    ogg_page page;
    while (ok && ogg_stream_flush(&stream, &page)) ok = WritePage(out, page); // audio starts on a page of its own

    // 10000 samples go in as blocks of 4096, 4096 and 1808. A failed write ends the loop but still
    // runs through the clean-up below.
    for (std::size_t at = 0; ok && at < left.size(); at += kBlock) {
        const int n = static_cast<int>(std::min<std::size_t>(kBlock, left.size() - at));
        // The buffer belongs to the encoder, one array per channel with room for n samples; it is
        // asked for anew for every block.
        float** buffer = vorbis_analysis_buffer(&dsp, n);
        for (int i = 0; i < n; ++i) {
            buffer[0][i] = std::clamp(left[at + static_cast<std::size_t>(i)], -1.0f, 1.0f);
            buffer[1][i] = std::clamp(right[at + static_cast<std::size_t>(i)], -1.0f, 1.0f);
        }
        vorbis_analysis_wrote(&dsp, n);
        ok = Drain(dsp, block, stream, out);
    }
    // Writing zero samples lets the encoder finish the blocks it was holding back for more input,
    // so one more drain has to follow. The flush after that writes the last, partly filled page.
    vorbis_analysis_wrote(&dsp, 0); // the end of the stream
    if (ok) ok = Drain(dsp, block, stream, out);
    while (ok && ogg_stream_flush(&stream, &page)) ok = WritePage(out, page);

    // Cleared in the reverse order of set-up, because the block works on the encoder state and
    // that state on info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return ok && static_cast<bool>(out);
}

} // namespace contentgen
