// Font files as UIKit reads them, and a line of text laid out in the face.
#include "FuzzDevice.h"
#include "Registration.h"
#include "UIFont.h"
#include "UIKitPlatform.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::fuzzRoot();
    ns::registerFoundation();
    ui::registerUIKit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::shared_ptr<ui::FontFace> face = ui::faceFromBytes(std::vector<uint8_t>(data, data + size));
    if (!face) return 0;
    rt::AutoreleasePool pool;
    ui::UIFont* font = ui::fontWithFace(face, 17);
    ui::layoutText(*font, "Slide to power off \u2026 \xF0\x9F\x94\x8B", 120, 2, 4);
    return 0;
}
