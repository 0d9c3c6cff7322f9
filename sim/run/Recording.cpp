#include "Recording.h"

#include <cairo.h>

#include <algorithm>

namespace sim {

namespace {

constexpr double kFrameTime = 1.0 / 60;
constexpr size_t kMostBytes = size_t(256) << 20;

// FNV-1a over the pixels: tells a frame that shows what the last showed.
uint64_t pixelDigest(cairo_surface_t* frame) {
    cairo_surface_flush(frame);
    const unsigned char* data = cairo_image_surface_get_data(frame);
    size_t size = size_t(cairo_image_surface_get_stride(frame)) * size_t(cairo_image_surface_get_height(frame));
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; data && i < size; ++i) h = (h ^ data[i]) * 0x100000001b3ull;
    return h;
}

}  // namespace

ScreenRecording::~ScreenRecording() {
    if (pending_) cairo_surface_destroy(pending_);
}

void ScreenRecording::add(cairo_surface_t* frame, double at) {
    uint64_t digest = pixelDigest(frame);
    if (pending_ && digest == pendingDigest_) {
        cairo_surface_destroy(frame);
        return;
    }
    if (pending_ && at - pendingAt_ >= kFrameTime) writePending(at);
    double shownFrom = pending_ ? pendingAt_ : at;
    if (pending_) cairo_surface_destroy(pending_);
    pending_ = frame;
    pendingAt_ = shownFrom;
    pendingDigest_ = digest;
}

void ScreenRecording::writePending(double until) {
    if (!movie_) movie_.emplace(cairo_image_surface_get_width(pending_), cairo_image_surface_get_height(pending_));
    if (movie_->bytes() > kMostBytes) cut_ = true;
    else movie_->addFrame(pending_, std::max(until - pendingAt_, kFrameTime));
    cairo_surface_destroy(pending_);
    pending_ = nullptr;
    pendingAt_ = until;
}

std::vector<uint8_t> ScreenRecording::finish(double at) {
    if (pending_) writePending(std::max(at, pendingAt_ + kFrameTime));
    return movie_ ? movie_->finish() : std::vector<uint8_t>{};
}

}  // namespace sim
