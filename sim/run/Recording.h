// A recording of the screen, as the `recording` request makes it: the
// frames the device draws, each at its device time, written as an animated
// PNG when it stops. At most 60 frames a device second: a frame drawn
// within a sixtieth of a second of the last takes its place; one that shows
// what the last showed only lengthens it. Frames are kept compressed in
// memory, up to 256 MiB of them; past that the recording is cut.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "UIKitPlatform.h"

namespace sim {

class ScreenRecording {
public:
    ScreenRecording(std::string file, double startedAt) : file_(std::move(file)), startedAt_(startedAt) {}
    ~ScreenRecording();
    ScreenRecording(const ScreenRecording&) = delete;
    ScreenRecording& operator=(const ScreenRecording&) = delete;

    // A frame the screen showed at that time; the recording keeps it.
    void add(cairo_surface_t* frame, double at);
    // The animated PNG, the last frame shown until `at`.
    std::vector<uint8_t> finish(double at);

    const std::string& file() const { return file_; }
    double startedAt() const { return startedAt_; }
    int frames() const { return movie_ ? movie_->frames() : 0; }
    bool cut() const { return cut_; }

private:
    void writePending(double until);

    std::string file_;
    double startedAt_;
    std::optional<ui::AnimatedPNG> movie_;
    cairo_surface_t* pending_ = nullptr;  // the last frame, shown from pendingAt_ until the next
    double pendingAt_ = 0;
    uint64_t pendingDigest_ = 0;
    bool cut_ = false;
};

}  // namespace sim
