// A frame the running device wrote (a `screenshot` PNG), read by screen point.
#pragma once

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace testing_device {

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

class ScreenFrame {
public:
    // The frame at that file, drawn at `scale` pixels a point.
    ScreenFrame(const std::string& pngPath, double scale = 3);
    ~ScreenFrame();
    ScreenFrame(const ScreenFrame&) = delete;
    ScreenFrame& operator=(const ScreenFrame&) = delete;

    bool ok() const;
    Rgb at(double x, double y) const;
    // Whether every pixel of the band from y0 to y1 (points) is the same in both.
    bool sameBand(const ScreenFrame& other, double y0, double y1) const;

private:
    cairo_surface_t* surface_;
    double scale_;
};

}  // namespace testing_device
