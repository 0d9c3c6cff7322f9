// PNG icon images as UIKit decodes them, drawn into a surface once decoded.
#include "UIImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::shared_ptr<ui::Bitmap> bitmap = ui::decodePNG(std::vector<uint8_t>(data, data + size));
    if (bitmap) bitmap->surface();
    return 0;
}
