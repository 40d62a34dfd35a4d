/*
 * Encodes a Canvas as PNG or JPEG and loads either format back as a size-limited Canvas. Both
 * writers build the complete file in memory and hand it to writeFileAtomically(), so a failed
 * encoding does not touch the target. Both readers produce a temporary cairo surface that
 * scaledCopy() draws into a new Canvas. libjpeg failures come back through a longjmp and leave as
 * ContentError.
 */
#include "ImageFile.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "ContentError.h"
#include "FileOut.h"

namespace rvc {

namespace {

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// onJpegError() casts libjpeg's pointer to `manager` back to the whole struct, so `manager` must
// stay the first member.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return to it; its default handler would end the
// process.
void onJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Shrinks but never enlarges: with maxSide 300, a 1000x500 source becomes 300x150, while a 200x100
// one keeps its size. The lower bound of 1 keeps a very thin picture from rounding to zero pixels.
// The caller still owns `source`.
std::unique_ptr<Canvas> scaledCopy(cairo_surface_t* source, int width, int height, int maxSide) {
    double scale = std::min(1.0, static_cast<double>(maxSide) / std::max(width, height));
    int w = std::max(1, static_cast<int>(std::lround(width * scale)));
    int h = std::max(1, static_cast<int>(std::lround(height * scale)));
    auto canvas = std::make_unique<Canvas>(w, h);
    cairo_t* cr = canvas->cr();
    cairo_save(cr);
    // The factors come from the rounded size, not from `scale`, so that the picture fills the
    // canvas exactly to its edges.
    cairo_scale(cr, static_cast<double>(w) / width, static_cast<double>(h) / height);
    // The source is set after the scaling because cairo fixes a pattern to the transformation in
    // force at this moment. The filter belongs to that pattern, so it can only be chosen
    // afterwards.
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    return canvas;
}

std::unique_ptr<Canvas> readJpg(const std::string& path, int maxSide) {
    std::string bytes = readWholeFile(path);
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = onJpegError;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        throw ContentError(path, 0, "is not a readable JPEG file");
    }
    jpeg_create_decompress(&info);
    // libjpeg reads straight from `bytes` without copying, so the string has to live until
    // decoding ends.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = 1;
    // Halves the decoding size while the longer side would still be at least maxSide, down to an
    // eighth. For 4000 pixels and maxSide 300 the checks give 2000, 1000 and 500, so the
    // denominator ends at 8 and scaledCopy() reduces 500 to 300. Stopping above maxSide means the
    // last step never has to enlarge.
    while (info.scale_denom < 8 && static_cast<int>(std::max(info.image_width, info.image_height) /
                                                    (info.scale_denom * 2)) >= maxSide)
        info.scale_denom *= 2;
    jpeg_start_decompress(&info);
    int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    // jpeg_read_scanlines advances output_scanline itself, so the row number is taken before the
    // call. Cairo's rows may be padded, hence the stepping by stride instead of by width.
    while (info.output_scanline < info.output_height) {
        int y = static_cast<int>(info.output_scanline);
        unsigned char* rows[] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x)
            out[x] = 0xff000000u | (row[x * 3] << 16) | (row[x * 3 + 1] << 8) | row[x * 3 + 2];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Cairo must be told that the pixels were changed behind its back before the surface is used
    // as a source.
    cairo_surface_mark_dirty(surface);
    auto canvas = scaledCopy(surface, w, h, maxSide);
    cairo_surface_destroy(surface);
    return canvas;
}

}  // namespace

void writePng(Canvas& canvas, const std::string& path) {
    // Finishes pending drawing so that the encoder sees the final pixels.
    cairo_surface_flush(canvas.surface());
    std::string bytes;
    if (cairo_surface_write_to_png_stream(canvas.surface(), appendToString, &bytes) != CAIRO_STATUS_SUCCESS)
        throw ContentError("cannot encode " + path + " as PNG");
    writeFileAtomically(path, bytes);
}

void writeJpg(Canvas& canvas, const std::string& path, int quality) {
    cairo_surface_t* surface = canvas.surface();
    cairo_surface_flush(surface);
    int w = canvas.width(), h = canvas.height();
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);

    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = onJpegError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        throw ContentError("cannot encode " + path + " as JPEG");
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    // Size, component count and colour space have to be set before jpeg_set_defaults(), which
    // derives the other settings from the colour space; quality then adjusts the tables it
    // installed.
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    while (info.next_scanline < info.image_height) {
        // Cairo keeps premultiplied colour, which is the picture laid over black already.
        auto* in = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(info.next_scanline) * stride);
        // Cairo stores a pixel as one 32-bit number in native byte order, so shifts pick out the
        // colours on machines of either order. The alpha byte is dropped.
        for (int x = 0; x < w; ++x) {
            row[x * 3] = static_cast<unsigned char>(in[x] >> 16);
            row[x * 3 + 1] = static_cast<unsigned char>(in[x] >> 8);
            row[x * 3 + 2] = static_cast<unsigned char>(in[x]);
        }
        unsigned char* rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The buffer and size are complete only after jpeg_finish_compress(). The memory was allocated
    // by libjpeg, but freeing it is up to this function.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    writeFileAtomically(path, bytes);
}

std::unique_ptr<Canvas> readPicture(const std::string& path, int maxSide) {
    if (endsWith(path, ".jpg") || endsWith(path, ".jpeg")) return readJpg(path, maxSide);
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports failure through an error surface, not a null pointer, so the status is checked
    // and the surface is released in this case too.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throw ContentError(path, 0, "is not a readable PNG file");
    }
    auto canvas = scaledCopy(surface, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
                             maxSide);
    cairo_surface_destroy(surface);
    return canvas;
}

}  // namespace rvc
