#include "engine/io/image.h"

#include <png.h>


#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/io/bounded_file.h"

namespace sc {

namespace {

// libpng's simplified API keeps its own setjmp context: every failure comes
// back as a zero return with the reason in image.message, never as a jump
// through our frames.
struct PngReader {
    png_image image{};
    // libpng checks the version field, so it is set before the first call. The destructor frees
    // what a read leaves behind, which lets decodePng() return early at any point; copying is off
    // because two copies would free the same state.
    PngReader() { image.version = PNG_IMAGE_VERSION; }
    ~PngReader() { png_image_free(&image); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
};

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

bool withinLimits(const png_image& image, const ImageLimits& limits, std::string* error) {
    // Widened to 64 bits so that the product of two 32-bit sizes cannot wrap round. With the
    // default limits, 4096x4096 is 16777216 pixels, exactly the cap, and passes.
    const std::uint64_t w = image.width;
    const std::uint64_t h = image.height;
    if (w <= static_cast<std::uint64_t>(limits.maxWidth) &&
        h <= static_cast<std::uint64_t>(limits.maxHeight) && w * h <= limits.maxPixels)
        return true;
    setError(error, "PNG of " + std::to_string(w) + "x" + std::to_string(h) +
                        " pixels exceeds the limits of " + std::to_string(limits.maxWidth) + "x" +
                        std::to_string(limits.maxHeight) + ", " +
                        std::to_string(limits.maxPixels) + " pixels");
    return false;
}

// libpng allocates a chunk's declared length before it reads the chunk, so a
// text chunk claiming 2 GB in a file of 100 bytes would cost 2 GB. Reading from
// memory, no chunk can be longer than the bytes left: such a file is refused
// before libpng sees it. (A file cut short elsewhere is libpng's to refuse.)
bool chunkLengthsFit(std::span<const std::uint8_t> bytes, std::string* error) {
    std::size_t at = 8;  // past the signature
    // A chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte checksum. The
    // loop needs the first 8 bytes to be present, which also keeps the subtraction for left from
    // going below zero.
    while (at + 8 <= bytes.size()) {
        const std::uint32_t length = std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
                                     std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
        const std::size_t left = bytes.size() - at - 8;
        if (length > left) {
            setError(error, "PNG decode: a chunk claims " + std::to_string(length) + " bytes, only " +
                                std::to_string(left) + " are left");
            return false;
        }
        // IEND closes the image, so bytes after it are not read as chunks.
        if (bytes[at + 4] == 'I' && bytes[at + 5] == 'E' && bytes[at + 6] == 'N' && bytes[at + 7] == 'D') break;
        // The 12 covers length, type and checksum. A chunk of 13 data bytes at offset 8 puts the
        // next one at 8 + 12 + 13 = 33.
        at += 12 + std::size_t{length};
    }
    return true;
}

}  // namespace

std::optional<Bitmap> decodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                               std::string* error) {
    if (bytes.empty()) {
        setError(error, "PNG decode: no data");
        return std::nullopt;
    }
    if (!chunkLengthsFit(bytes, error)) return std::nullopt;
    PngReader reader;
    png_image& png = reader.image;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        setError(error, std::string("PNG decode: ") + png.message);
        return std::nullopt;
    }
    if (!withinLimits(png, limits, error)) return std::nullopt;

    // Set between the two read calls: it tells libpng what to convert to, and PNG_IMAGE_SIZE below
    // works out the buffer size from it.
    png.format = PNG_FORMAT_RGBA;
    Bitmap out;
    out.w = static_cast<int>(png.width);
    out.h = static_cast<int>(png.height);
    out.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, out.rgba.data(), 0, nullptr)) {
        setError(error, std::string("PNG decode: ") + png.message);
        return std::nullopt;
    }
    return out;
}

std::optional<Bitmap> decodePng(std::string_view bytes, const ImageLimits& limits,
                               std::string* error) {
    return decodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                     limits, error);
}

std::optional<std::vector<std::uint8_t>> encodePng(const Bitmap& image) {
    SC_ASSERT(image.w > 0 && image.h > 0, "encodePng needs an image of at least 1x1 pixels");
    SC_ASSERT(image.rgba.size() == static_cast<std::size_t>(image.w) * image.h * 4,
              "encodePng: the pixel buffer does not match the image size");
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.w);
    png.height = static_cast<png_uint_32>(image.h);
    png.format = PNG_FORMAT_RGBA;

    png_alloc_size_t size = 0;  // first pass: the size needed
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    // The second call stores the number of bytes really written in size, so anything beyond them
    // is cut off.
    bytes.resize(size);
    return bytes;
}

bool writePng(const std::string& path, const Bitmap& image) {
    const auto bytes = encodePng(image);
    if (!bytes) {
        Log::error("writePng: could not encode \"" + path + "\"");
        return false;
    }
    std::string why;
    const std::string_view data(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!writeFileAtomically(path, data, why)) {
        Log::error("writePng: could not write \"" + path + "\": " + why);
        return false;
    }
    return true;
}

}  // namespace sc
