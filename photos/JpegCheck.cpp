#include "photos/JpegCheck.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace kivotra {

namespace {

struct ErrorTrap {
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

[[noreturn]] void errorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorTrap *>(info->err)->escape, 1);
}

// Warnings (a premature end, corrupt data) are counted, never printed.
void countWarning(j_common_ptr info, int level)
{
    if (level < 0)
        ++info->err->num_warnings;
}

} // namespace

bool JpegDecodesWhole(const QByteArray &data)
{
    if (data.isEmpty())
        return false;
    jpeg_decompress_struct info{};
    ErrorTrap trap{};
    info.err = jpeg_std_error(&trap.base);
    trap.base.error_exit = errorExit;
    trap.base.emit_message = countWarning;
    // Nothing with a destructor lives between here and the end, so the jump
    // back skips none; the line buffer belongs to the decoder's own pool.
    if (setjmp(trap.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    JSAMPARRAY line = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, line, 1);
    jpeg_finish_decompress(&info);
    const bool whole = trap.base.num_warnings == 0;
    jpeg_destroy_decompress(&info);
    return whole;
}

} // namespace kivotra
