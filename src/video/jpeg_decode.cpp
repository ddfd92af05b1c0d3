#include "video/jpeg_decode.h"

#include <csetjmp>
#include <cstdio>
#include <opencv2/imgcodecs.hpp>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace tarvix {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not
// return: it jumps back to decodeJpeg. Warnings (damage passed over) are
// counted, and the first is kept as text.
struct ErrorManager {
    jpeg_error_mgr library;
    std::jmp_buf fatal;
    int warnings = 0;
    char firstWarning[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void onFatalError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->fatal, 1);
}

void onMessage(j_common_ptr info, int level) {
    if (level >= 0) return;  // trace messages
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    if (errors->warnings++ == 0) (*info->err->format_message)(info, errors->firstWarning);
}

bool decodeThroughOpenCv(std::span<const std::uint8_t> bytes, cv::Mat& frame) {
    const cv::Mat encoded(1, static_cast<int>(bytes.size()), CV_8U,
                          const_cast<std::uint8_t*>(bytes.data()));
    cv::imdecode(encoded, cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION, &frame);
    return !frame.empty();
}

enum class Pass { Decoded, Failed, FourComponents };

// Kept apart from decodeJpeg: between setjmp and a longjmp no object with a
// destructor may live in this frame.
Pass decodeThroughLibjpeg(std::span<const std::uint8_t> bytes, cv::Mat& frame,
                          ErrorManager& errors) {
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&errors.library);
    errors.library.error_exit = onFatalError;
    errors.library.emit_message = onMessage;
    if (setjmp(errors.fatal)) {
        jpeg_destroy_decompress(&info);
        return Pass::Failed;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (info.num_components == 4) {
        jpeg_destroy_decompress(&info);
        return Pass::FourComponents;
    }
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    frame.create(static_cast<int>(info.output_height), static_cast<int>(info.output_width),
                 CV_8UC3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = frame.ptr(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return Pass::Decoded;
}

}  // namespace

JpegDecodeResult decodeJpeg(std::span<const std::uint8_t> bytes, cv::Mat& frame) {
    using Outcome = JpegDecodeResult::Outcome;
    ErrorManager errors;
    switch (decodeThroughLibjpeg(bytes, frame, errors)) {
        case Pass::Decoded:
            if (errors.warnings == 0) return {Outcome::Whole, {}};
            return {Outcome::Damaged, errors.firstWarning};
        case Pass::FourComponents:
            return {decodeThroughOpenCv(bytes, frame) ? Outcome::Whole : Outcome::Failed, {}};
        case Pass::Failed:
            break;
    }
    frame.release();
    return {Outcome::Failed, {}};
}

}  // namespace tarvix
