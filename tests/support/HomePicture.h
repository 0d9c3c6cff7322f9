// Reading a rendered home screen: which pixels are wallpaper, and where the
// icons of the first row stand.
#pragma once

#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace testing_device {

struct Stretch {
    int start;
    int end;
    double centre() const { return (start + end) / 2.0; }
    int width() const { return end - start; }
};

class HomePicture {
public:
    // A rendered home screen and the wallpaper it was drawn over, scaled to fit.
    HomePicture(const std::string& renderPath, const std::string& wallpaperPath);
    ~HomePicture();
    HomePicture(const HomePicture&) = delete;
    HomePicture& operator=(const HomePicture&) = delete;

    bool ok() const;
    // The icons of the first row, left to right: the middle of the first band
    // of lines that cross at least four icon-wide stretches of non-wallpaper.
    std::vector<Stretch> firstRow() const;

private:
    bool isWallpaper(int x, int y) const;
    std::vector<Stretch> stretches(int y, int minWidth) const;

    cairo_surface_t* render_;
    cairo_surface_t* wallpaper_;
};

}  // namespace testing_device
