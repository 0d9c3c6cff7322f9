// PNG files read both ways: whatever the plain reader takes, libpng must read
// to the very same size and pixels.
#include <cstdlib>
#include <cstring>

#include "PlainPNG.h"
#include "UIImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    std::optional<ui::PlainPNG> plain = ui::readPlainPNG(bytes);
    if (!plain) return 0;
    std::shared_ptr<ui::Bitmap> library = ui::decodePNGWithLibrary(bytes);
    if (!library || library->width != plain->width || library->height != plain->height || library->rgba != plain->rgba)
        std::abort();
    return 0;
}
