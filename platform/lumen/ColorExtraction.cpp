// Colour extraction on plain pixels (see ColorExtraction.h).
#include "ColorExtraction.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace lum {

namespace {

// Four bits a channel: 4096 cells, few enough to sort on every call.
constexpr int kCellBits = 4;
constexpr int kCells = 1 << (3 * kCellBits);
constexpr uint8_t kOpaque = 128;  // rounded icon corners and soft edges count as nothing

constexpr int kIconSamples = 16384;
constexpr int kWallpaperSamples = 65536;
constexpr int kMostSamples = 65536;  // what a cell's 32-bit sums can hold

// Cells whose colours lie closer than this join one cluster; a secondary
// colour must lie this far from the primary and cover this much.
constexpr double kJoinDistance = 28;
constexpr double kApartDistance = 60;
constexpr double kSecondaryShare = 0.01;
constexpr size_t kMaxClusters = 32;

constexpr Rgb kNeutralGrey{142 / 255.0, 142 / 255.0, 147 / 255.0};

struct Cell {
    uint32_t count = 0;
    uint32_t red = 0, green = 0, blue = 0;  // sums; at most 65536 samples of 255 fit
};

// The colour histogram, kept from call to call so that only the cells the
// last picture used need clearing (the platform is single-threaded).
struct Histogram {
    Cell cells[kCells];
    std::vector<uint16_t> occupied;

    void add(unsigned index, Cell run) {
        Cell& cell = cells[index];
        if (!cell.count) occupied.push_back(uint16_t(index));
        cell.count += run.count;
        cell.red += run.red;
        cell.green += run.green;
        cell.blue += run.blue;
    }
    void clear() {
        for (uint16_t index : occupied) cells[index] = {};
        occupied.clear();
    }
};

Histogram& histogram() {
    static auto* kept = new Histogram;
    return *kept;
}

struct Gathered {
    uint64_t count = 0;
    uint64_t red = 0, green = 0, blue = 0;
    Rgb mean;

    void add(const Cell& cell) {
        count += cell.count;
        red += cell.red;
        green += cell.green;
        blue += cell.blue;
        mean = {double(red) / double(count) / 255, double(green) / double(count) / 255,
                double(blue) / double(count) / 255};
    }
};

// Every how many pixels, along each axis, a sample is taken.
int sampleStep(const Pixels& pixels, int maxSamples) {
    double total = double(pixels.width) * double(pixels.height);
    if (total <= maxSamples) return 1;
    return int(std::ceil(std::sqrt(total / maxSamples)));
}

unsigned cellOf(const uint8_t* p) {
    return unsigned(p[0] >> (8 - kCellBits)) << (2 * kCellBits) | unsigned(p[1] >> (8 - kCellBits)) << kCellBits |
           unsigned(p[2] >> (8 - kCellBits));
}

// Neighbouring samples mostly fall in one cell: they are summed as a run in
// locals and the histogram is touched once per run, not once per sample.
void countSamples(const Pixels& pixels, int step, Histogram& into) {
    const int width = pixels.width, height = pixels.height;
    const size_t rowBytes = size_t(width) * 4, stepBytes = size_t(step) * 4;
    unsigned runCell = 0;
    uint32_t count = 0, red = 0, green = 0, blue = 0;
    for (int y = step / 2; y < height; y += step) {
        const uint8_t* p = pixels.rgba + size_t(y) * rowBytes + size_t(step / 2) * 4;
        for (int x = step / 2; x < width; x += step, p += stepBytes) {
            if (p[3] < kOpaque) continue;
            unsigned cell = cellOf(p);
            if (cell != runCell && count) {
                into.add(runCell, {count, red, green, blue});
                count = red = green = blue = 0;
            }
            runCell = cell;
            ++count;
            red += p[0];
            green += p[1];
            blue += p[2];
        }
    }
    if (count) into.add(runCell, {count, red, green, blue});
}

// The occupied cells, most samples first (ties by cell, so results never vary).
std::vector<uint16_t> cellsByCount(const Histogram& h) {
    std::vector<uint16_t> order = h.occupied;
    std::sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) {
        return h.cells[a].count != h.cells[b].count ? h.cells[a].count > h.cells[b].count : a < b;
    });
    return order;
}

Rgb meanOf(const Cell& cell) {
    double n = double(cell.count) * 255;
    return {cell.red / n, cell.green / n, cell.blue / n};
}

Gathered* nearestWithin(std::vector<Gathered>& clusters, Rgb color, double limit) {
    Gathered* nearest = nullptr;
    double best = limit;
    for (Gathered& c : clusters) {
        double d = colorDistance(c.mean, color);
        if (d <= best) best = d, nearest = &c;
    }
    return nearest;
}

// Large cells first, each joining the nearest cluster in reach or opening a
// new one; the few stray colours left once the clusters are all open are dropped.
std::vector<Gathered> gather(const Histogram& h) {
    std::vector<Gathered> clusters;
    for (uint16_t index : cellsByCount(h)) {
        const Cell& cell = h.cells[index];
        if (Gathered* near = nearestWithin(clusters, meanOf(cell), kJoinDistance)) {
            near->add(cell);
        } else if (clusters.size() < kMaxClusters) {
            clusters.emplace_back().add(cell);
        }
    }
    std::stable_sort(clusters.begin(), clusters.end(),
                     [](const Gathered& a, const Gathered& b) { return a.count > b.count; });
    return clusters;
}

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(Rgb c) { return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::vector<Cluster> clustersOf(const Pixels& pixels, int maxSamples) {
    if (pixels.width <= 0 || pixels.height <= 0 || !pixels.rgba) return {};
    Histogram& h = histogram();
    h.clear();
    countSamples(pixels, sampleStep(pixels, maxSamples), h);
    uint64_t total = std::accumulate(h.occupied.begin(), h.occupied.end(), uint64_t(0),
                                     [&](uint64_t sum, uint16_t index) { return sum + h.cells[index].count; });
    std::vector<Gathered> gathered = gather(h);
    std::vector<Cluster> out;
    for (const Gathered& g : gathered) out.push_back({g.mean, double(g.count) / double(total)});
    return out;
}

}  // namespace

std::vector<Cluster> colorClusters(const Pixels& pixels, int maxSamples) {
    return clustersOf(pixels, std::clamp(maxSamples, 1, kMostSamples));
}

Rgb dominantColor(const Pixels& icon) {
    std::vector<Cluster> clusters = clustersOf(icon, kIconSamples);
    return clusters.empty() ? kNeutralGrey : clusters.front().color;
}

std::optional<WallpaperColors> wallpaperColors(const Pixels& wallpaper) {
    std::vector<Cluster> clusters = clustersOf(wallpaper, kWallpaperSamples);
    if (clusters.empty()) return std::nullopt;
    WallpaperColors colors{clusters.front().color, std::nullopt};
    for (const Cluster& c : clusters) {
        if (c.share < kSecondaryShare) break;
        if (colorDistance(c.color, colors.primary) >= kApartDistance) {
            colors.secondary = c.color;
            break;
        }
    }
    return colors;
}

Rgb readableTextColor(Rgb background) {
    double l = luminance(background);
    double onWhite = 1.05 / (l + 0.05);
    double onBlack = (l + 0.05) / 0.05;
    return onBlack >= onWhite ? Rgb{0, 0, 0} : Rgb{1, 1, 1};
}

std::optional<Rgb> parseHexColor(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    int digits[6];
    for (size_t i = 0; i < 6; ++i)
        if ((digits[i] = hexDigit(text[i + 1])) < 0) return std::nullopt;
    auto channel = [&](int at) { return (digits[at] * 16 + digits[at + 1]) / 255.0; };
    return Rgb{channel(0), channel(2), channel(4)};
}

double colorDistance(Rgb a, Rgb b) {
    double redMean = (a.red + b.red) / 2 * 255;
    double dr = (a.red - b.red) * 255, dg = (a.green - b.green) * 255, db = (a.blue - b.blue) * 255;
    double squared = (2 + redMean / 256) * dr * dr + 4 * dg * dg + (2 + (255 - redMean) / 256) * db * db;
    return std::sqrt(squared) / 3;
}

}  // namespace lum
