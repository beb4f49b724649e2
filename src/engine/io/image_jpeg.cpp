// JPEG decoding through libjpeg(-turbo). Its errors arrive through error_exit,
// which must not return: it jumps back to decodeInto(), whose frame holds no
// object with a destructor, so the jump skips nothing that needs running.
#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "engine/io/image.h"

namespace sc {

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
    auto* e = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, e->message);
    std::longjmp(e->jump, 1);
}

void onMessage(j_common_ptr, int) {}  // warnings (a corrupt byte here and there) are not ours to print

// 0: decoded; 1: libjpeg failed (message in err); 2: over the limits.
int decodeInto(jpeg_decompress_struct& info, JpegError& err, std::span<const std::uint8_t> bytes, const ImageLimits& limits,
               Bitmap& out) {
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onError;
    err.mgr.emit_message = onMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return 1;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    const std::uint64_t w = info.image_width, h = info.image_height;
    if (w > static_cast<std::uint64_t>(limits.maxWidth) || h > static_cast<std::uint64_t>(limits.maxHeight) || w * h > limits.maxPixels) {
        out.w = static_cast<int>(std::min<std::uint64_t>(w, 1u << 30));
        out.h = static_cast<int>(std::min<std::uint64_t>(h, 1u << 30));
        jpeg_destroy_decompress(&info);
        return 2;
    }
    info.out_color_space = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    out.w = static_cast<int>(info.output_width);
    out.h = static_cast<int>(info.output_height);
    const int channels = info.output_components;
    out.rgba.assign(static_cast<std::size_t>(out.w) * static_cast<std::size_t>(out.h) * 4, 255);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * static_cast<JDIMENSION>(channels), 1);
    while (info.output_scanline < info.output_height) {
        std::uint8_t* to = out.rgba.data() + static_cast<std::size_t>(info.output_scanline) * static_cast<std::size_t>(out.w) * 4;
        jpeg_read_scanlines(&info, row, 1);
        const JSAMPLE* from = row[0];
        for (int x = 0; x < out.w; ++x, to += 4, from += channels) {
            if (channels == 4) {  // Adobe's inverted CMYK, as every writer of it stores it
                const int k = from[3];
                to[0] = static_cast<std::uint8_t>(from[0] * k / 255);
                to[1] = static_cast<std::uint8_t>(from[1] * k / 255);
                to[2] = static_cast<std::uint8_t>(from[2] * k / 255);
            } else {
                to[0] = from[0], to[1] = from[1], to[2] = from[2];
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return 0;
}

}  // namespace

std::optional<Bitmap> decodeJpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits, std::string* error) {
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) {
        if (error) *error = "JPEG decode: not a JPEG file";
        return std::nullopt;
    }
    jpeg_decompress_struct info{};
    JpegError err{};
    Bitmap out;
    switch (decodeInto(info, err, bytes, limits, out)) {
        case 0: return out;
        case 2:
            if (error)
                *error = "JPEG of " + std::to_string(out.w) + "x" + std::to_string(out.h) + " pixels exceeds the limits of " +
                         std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight) + ", " +
                         std::to_string(limits.maxPixels) + " pixels";
            return std::nullopt;
        default:
            if (error) *error = std::string("JPEG decode: ") + err.message;
            return std::nullopt;
    }
}

}  // namespace sc
