// Colour extraction on plain pixels, apart from any image class, so that it
// can be tested and measured on its own.
//
// A picture is sampled on a regular stride (a fixed budget of samples, rows
// further apart than the samples along them, so a wallpaper costs a few times
// what an icon does, not a hundred times), each sample weighted by its opacity. The samples are counted in a coarse colour
// histogram whose occupied cells are split by median cut into palette boxes;
// boxes whose colours lie close together (the parts of one gradient, one
// colour with noise) are then joined again. A group's colour is the weighted
// mean of the samples it holds, so a flat colour comes back exactly.
//
//   lum::Pixels icon{180, 180, rgba};
//   lum::Rgb fill = lum::dominantColor(icon);
//
// Nothing here keeps a result between calls: every call looks at the pixels
// afresh. The working buffers are kept from call to call, so a call makes no
// heap allocation of its own; the platform calls it from one thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lum {

// Straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom, no padding.
struct Pixels {
    int width = 0;
    int height = 0;
    const uint8_t* rgba = nullptr;
};

// sRGB components from 0 to 1.
struct Rgb {
    double red = 0;
    double green = 0;
    double blue = 0;
};

// CIELAB under D65.
struct Lab {
    double l = 0;
    double a = 0;
    double b = 0;
};

struct Cluster {
    Rgb color;
    double share = 0;  // of the picture's opacity-weighted samples
};

// The colour of an icon with nothing visible, and of no icon at all: the
// system's neutral grey #8E8E93, which reads as "no colour" behind either
// black or white text (never black, so a badge never turns into a hole).
inline constexpr Rgb kNoIconColor{142 / 255.0, 142 / 255.0, 147 / 255.0};

// The colour groups of a picture, most weight first; none when nothing in it
// is visible. About maxSamples pixels, evenly spread, are looked at (at most
// 65536; every pixel of a picture smaller than that).
std::vector<Cluster> colorClusters(const Pixels& pixels, int maxSamples);

// The colour a person would call the icon's: the heaviest colour group,
// except that a white or near-white background gives way to the colour of
// the logo on it when that logo covers a fair part of the icon. An icon that
// is all near-white gives its own near-white. kNoIconColor when nothing is visible.
Rgb dominantColor(const Pixels& icon);

struct WallpaperColors {
    Rgb primary;
    std::optional<Rgb> secondary;  // none when no other colour stands out
};

// The wallpaper's heaviest colour group, and the heaviest one after it that
// differs clearly (CIEDE2000 of kSecondaryApart or more) and covers at least
// kSecondaryShare of it; nothing when the picture has nothing visible.
inline constexpr double kSecondaryApart = 12;
inline constexpr double kSecondaryShare = 0.01;
std::optional<WallpaperColors> wallpaperColors(const Pixels& wallpaper);

// How many of the picture's pixels dominantColor and wallpaperColors look at.
int iconSamplesTaken(const Pixels& icon);
int wallpaperSamplesTaken(const Pixels& wallpaper);

// WCAG relative luminance, and the contrast ratio of two colours (1 to 21).
double relativeLuminance(Rgb c);
double contrastRatio(Rgb a, Rgb b);

// Of black and white, the one with the higher WCAG contrast ratio on the
// background (black on a tie).
Rgb readableTextColor(Rgb background);

// "#" and six hexadecimal digits, either case ("#3f4c6b", "#3F4C6B"); nothing
// for any other text: empty, no "#", fewer or more digits, other letters,
// spaces around it.
std::optional<Rgb> parseHexColor(std::string_view text);

Lab toLab(Rgb c);

// The CIEDE2000 colour difference (kL = kC = kH = 1): about 1 is the least a
// person notices side by side, 10 and more is a clearly different colour.
double ciede2000(const Lab& first, const Lab& second);
double colorDifference(Rgb a, Rgb b);

}  // namespace lum
