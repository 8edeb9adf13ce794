#include "files/TxJpeg.h"

#include "files/TxErrors.h"
#include "files/TxFormat.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <jpeglib.h>

namespace velko {

namespace {

// libjpeg reports a fatal error through error_exit, which by default ends the process. This one
// jumps back to the caller instead; the functions that set the jump point hold no C++ objects
// with destructors between the jump point and the library calls.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void NoOutput(j_common_ptr) {}

// Answers 0 on success, else fills message. The output buffer belongs to the caller (free()).
int Compress(const TRgbImage& image, int quality, unsigned char** out, unsigned long* size,
             char* message) {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = NoOutput;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        return 1;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, size);
    cinfo.image_width = static_cast<JDIMENSION>(image.Width);
    cinfo.image_height = static_cast<JDIMENSION>(image.Height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = static_cast<std::size_t>(image.Width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        // The library only reads the row; its interface is not const-correct.
        JSAMPROW row = const_cast<JSAMPROW>(image.Pixels.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return 0;
}

int Decompress(const unsigned char* data, unsigned long size, unsigned char** pixels, int* width,
               int* height) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = NoOutput;
    *pixels = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(*pixels);
        *pixels = nullptr;
        return 1;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    *width = static_cast<int>(cinfo.output_width);
    *height = static_cast<int>(cinfo.output_height);
    const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * 3;
    *pixels = static_cast<unsigned char*>(std::malloc(stride * cinfo.output_height + 1));
    if (!*pixels) {
        jpeg_destroy_decompress(&cinfo);
        return 1;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = *pixels + cinfo.output_scanline * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 0;
}

} // namespace

std::string EncodeJpeg(const TRgbImage& image, int quality) {
    if (image.Width <= 0 || image.Height <= 0 || image.Width > JPEG_MAX_DIMENSION ||
        image.Height > JPEG_MAX_DIMENSION ||
        image.Pixels.size() != static_cast<std::size_t>(image.Width) * image.Height * 3)
        throw EVelkoError("Invalid picture for JPEG compression");
    if (quality < 1) quality = 1;
    if (quality > 100) quality = 100;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const int failed = Compress(image, quality, &buffer, &size, message);
    std::string bytes;
    if (!failed && buffer) bytes.assign(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    if (failed) throw EVelkoError(std::string("JPEG compression failed: ") + message);
    return bytes;
}

void WriteJpegFile(const std::string& fileName, const TRgbImage& image, int quality) {
    const std::string bytes = EncodeJpeg(image, quality);
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (out) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
    }
    if (!out) throw EFileError(Format("Unable to write to %s", fileName));
}

bool DecodeJpeg(const std::string& bytes, TRgbImage& image) {
    if (bytes.size() < 4) return false;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    if (Decompress(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &pixels, &w,
                   &h))
        return false;
    image.Width = w;
    image.Height = h;
    image.Pixels.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 3);
    std::free(pixels);
    return true;
}

std::string ClipFileName(const std::string& programFolder, const std::string& programBaseName) {
    std::string folder = programFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + programBaseName + ".jpg";
}

} // namespace velko
