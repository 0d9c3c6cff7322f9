// Colour extraction on plain pixels (see ColorExtraction.h).
#include "ColorExtraction.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lum {

namespace {

// Four bits a channel: 4096 cells of 16 steps each way. Finer cells only
// spread one colour's noise over more of them; the box means are exact anyway.
constexpr int kLevelBits = 4;
constexpr int kLevels = 1 << kLevelBits;
constexpr int kCells = 1 << (3 * kLevelBits);

// A sample weighs its alpha in 32 steps: a transparent one nothing, an
// anti-aliased edge a part, an opaque one 31. The weighted sums of twice
// 65536 samples of 255 still fit in 32 bits.
constexpr int kWeightShift = 3;
constexpr int kMostSamples = 65536;

// Icons are flat artwork: every third pixel of every twelfth row of a
// 180x180 icon (900 samples) finds every area that matters. Wallpapers are
// photographs and broad gradients, where more samples steady the shares.
constexpr int kIconSamples = 1024;
constexpr int kWallpaperSamples = 16384;

constexpr int kMaxBoxes = 16;
constexpr int kIconBoxes = 12;

// Boxes whose means lie closer than this (CIELAB distance) are one colour:
// the bands of one gradient, a colour and its noise, a colour and its
// anti-aliased edge. Far below the distance of two colours a person names apart.
constexpr double kJoinDistance = 14;

// A white background gives way to a logo covering at least this share.
constexpr double kLogoShare = 0.08;

struct Cell {
    uint32_t weight = 0;
    uint32_t red = 0, green = 0, blue = 0;  // weighted sums
};

struct Entry {
    uint8_t level[3];
    uint32_t weight, red, green, blue;
};

struct Box {
    int begin, end;  // entries
    uint8_t lo[3], hi[3];
    uint64_t weight;
};

struct Group {
    uint64_t weight = 0;
    uint64_t red = 0, green = 0, blue = 0;
    Rgb mean;
    Lab lab;
};

// The working buffers, kept from call to call so that a call allocates
// nothing; only the cells the last picture used are cleared.
struct Workspace {
    Cell cells[kCells];
    uint16_t occupied[kCells];
    int occupiedCount = 0;
    Entry entries[kCells];
    Box boxes[kMaxBoxes];
    int boxCount = 0;
    Group groups[kMaxBoxes];
    int groupCount = 0;
    uint64_t total = 0;
};

Workspace& workspace() {
    static auto* kept = new Workspace;
    return *kept;
}

// ---- colour spaces ----------------------------------------------------------------

constexpr int kLinearSteps = 4096;

double exactLinear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// sRGB decoding by table: a colour conversion is asked for a few times per picture.
double linear(double channel) {
    static const auto* table = [] {
        auto* t = new std::array<double, kLinearSteps + 1>;
        for (int i = 0; i <= kLinearSteps; ++i) (*t)[size_t(i)] = exactLinear(double(i) / kLinearSteps);
        return t;
    }();
    double at = std::clamp(channel, 0.0, 1.0) * kLinearSteps;
    int i = std::min(int(at), kLinearSteps - 1);
    double t = at - i;
    return (*table)[size_t(i)] * (1 - t) + (*table)[size_t(i) + 1] * t;
}

double labF(double t) {
    constexpr double kEpsilon = 216.0 / 24389.0;
    constexpr double kKappa = 24389.0 / 27.0;
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16) / 116;
}

constexpr double kPi = 3.14159265358979323846;
double radians(double degrees) { return degrees * kPi / 180; }
double degrees(double radians) { return radians * 180 / kPi; }

// ---- sampling -----------------------------------------------------------------------

void addRun(Workspace& w, unsigned index, uint32_t weight, uint32_t red, uint32_t green, uint32_t blue) {
    Cell& cell = w.cells[index];
    if (!cell.weight) w.occupied[w.occupiedCount++] = uint16_t(index);
    cell.weight += weight;
    cell.red += red;
    cell.green += green;
    cell.blue += blue;
}

// Every how many pixels a sample is taken along a row, and every how many
// rows. A picture within the budget is looked at whole. Past it, rows lie
// further apart than the samples along them: what a sample costs is mostly
// bringing its row's memory in, and a row's cache lines come in together, so
// fewer rows with closer samples cost far less than an even grid of as many.
constexpr int kRowSpread = 4;

struct Steps {
    int across = 1, down = 1;
    int firstX = 0, firstY = 0;
};

// Rows and columns are counted from the middle of the first step, or from
// the last pixel of a picture thinner than one step; a very long thin picture
// gets wider steps, so that no picture gives more than twice the budget
// (what the 32-bit sums of a cell are sized for).
Steps sampleSteps(const Pixels& pixels, int maxSamples) {
    const double width = pixels.width, height = pixels.height;
    if (width * height <= maxSamples) return {};
    Steps s;
    s.across = std::max(1, int(std::ceil(std::sqrt(width * height / (double(kRowSpread) * maxSamples)))));
    s.down = std::max(s.across * kRowSpread, int(std::ceil(height / maxSamples)));
    s.firstY = std::min(s.down / 2, pixels.height - 1);
    double rows = std::floor((height - 1 - s.firstY) / s.down) + 1;
    s.across = std::max(s.across, int(std::ceil(width * rows / maxSamples)));
    s.firstX = std::min(s.across / 2, pixels.width - 1);
    return s;
}

int samplesTaken(const Pixels& pixels, int maxSamples) {
    if (pixels.width <= 0 || pixels.height <= 0) return 0;
    Steps s = sampleSteps(pixels, std::clamp(maxSamples, 1, kMostSamples));
    return ((pixels.width - 1 - s.firstX) / s.across + 1) * ((pixels.height - 1 - s.firstY) / s.down + 1);
}

// Neighbouring samples mostly fall in one cell: they are summed as a run in
// registers and the histogram is touched once per run, not once per sample.
// A run's sums go two to a 64-bit word (red and green, blue and the weight):
// a sample adds at most 255 * 31 to each half, so twice 65536 samples fit in 32 bits.
void countSamples(const Pixels& pixels, Steps step, Workspace& w) {
    const int width = pixels.width, height = pixels.height;
    const size_t rowBytes = size_t(width) * 4, stepBytes = size_t(step.across) * 4;
    const int firstX = step.firstX, firstY = step.firstY;
    const int across = (width - 1 - firstX) / step.across + 1;
    constexpr uint64_t kLow = 0xffffffffu;
    constexpr size_t kLine = 64;
    unsigned runCell = 0;
    uint64_t redGreen = 0, blueWeight = 0;
    for (int y = firstY; y < height; y += step.down) {
        const uint8_t* p = pixels.rgba + size_t(y) * rowBytes + size_t(firstX) * 4;
        if (y + step.down < height) {  // the next row's memory comes in while this one is counted
            const uint8_t* next = p + size_t(step.down) * rowBytes;
            for (size_t at = 0; at < size_t(across) * stepBytes; at += std::max(kLine, stepBytes))
                __builtin_prefetch(next + at);
        }
        for (int n = across; n > 0; --n, p += stepBytes) {
            const uint64_t a = p[3] >> kWeightShift;
            if (!a) continue;
            const unsigned r = p[0], g = p[1], b = p[2];
            const unsigned cell = (r >> (8 - kLevelBits)) << (2 * kLevelBits) | (g >> (8 - kLevelBits)) << kLevelBits |
                                  b >> (8 - kLevelBits);
            if (cell != runCell) {
                if (blueWeight) addRun(w, runCell, uint32_t(blueWeight >> 32), uint32_t(redGreen & kLow),
                                       uint32_t(redGreen >> 32), uint32_t(blueWeight & kLow));
                runCell = cell;
                redGreen = blueWeight = 0;
            }
            redGreen += (uint64_t(r) | uint64_t(g) << 32) * a;
            blueWeight += (uint64_t(b) | uint64_t(1) << 32) * a;
        }
    }
    if (blueWeight)
        addRun(w, runCell, uint32_t(blueWeight >> 32), uint32_t(redGreen & kLow), uint32_t(redGreen >> 32),
               uint32_t(blueWeight & kLow));
}

// ---- median cut -------------------------------------------------------------------

void fitBounds(Box& box, const Entry* entries) {
    box.weight = 0;
    for (int k = 0; k < 3; ++k) box.lo[k] = kLevels - 1, box.hi[k] = 0;
    for (int i = box.begin; i < box.end; ++i) {
        const Entry& e = entries[i];
        box.weight += e.weight;
        for (int k = 0; k < 3; ++k) {
            box.lo[k] = std::min(box.lo[k], e.level[k]);
            box.hi[k] = std::max(box.hi[k], e.level[k]);
        }
    }
}

int widestAxis(const Box& box) {
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (box.hi[k] - box.lo[k] > box.hi[axis] - box.lo[axis]) axis = k;
    return axis;
}

// Heavy boxes that still span several cells are split first.
uint64_t splitPriority(const Box& box) {
    int axis = widestAxis(box);
    return box.weight * uint64_t(box.hi[axis] - box.lo[axis]);
}

// Splits a box across its widest axis near its weighted median, the cut
// moved into the emptier side so that a dense colour is not cut through.
// The bounds are tight, so both halves keep an entry.
Box splitBox(Box& box, Entry* entries) {
    const int axis = widestAxis(box);
    const int lo = box.lo[axis], hi = box.hi[axis];
    uint64_t perLevel[kLevels] = {};
    for (int i = box.begin; i < box.end; ++i) perLevel[entries[i].level[axis]] += entries[i].weight;
    uint64_t below = 0;
    int median = lo;
    for (; median < hi; ++median) {
        below += perLevel[median];
        if (below * 2 > box.weight) break;
    }
    int left = median - lo, right = hi - median;
    int cut = left <= right ? std::min(hi - 1, median + right / 2) : std::max(lo, median - 1 - left / 2);
    Entry* middle = std::partition(entries + box.begin, entries + box.end,
                                   [&](const Entry& e) { return e.level[axis] <= cut; });
    Box upper{int(middle - entries), box.end, {}, {}, 0};
    box.end = upper.begin;
    fitBounds(box, entries);
    fitBounds(upper, entries);
    return upper;
}

void medianCut(Workspace& w, int maxBoxes) {
    for (int i = 0; i < w.occupiedCount; ++i) {
        unsigned index = w.occupied[i];
        const Cell& c = w.cells[index];
        w.entries[i] = {{uint8_t(index >> (2 * kLevelBits)), uint8_t(index >> kLevelBits & (kLevels - 1)),
                         uint8_t(index & (kLevels - 1))},
                        c.weight, c.red, c.green, c.blue};
    }
    w.boxes[0] = {0, w.occupiedCount, {}, {}, 0};
    fitBounds(w.boxes[0], w.entries);
    w.boxCount = 1;
    while (w.boxCount < maxBoxes) {
        int best = 0;
        uint64_t bestPriority = 0;
        for (int i = 0; i < w.boxCount; ++i) {
            uint64_t priority = splitPriority(w.boxes[i]);
            if (priority > bestPriority) best = i, bestPriority = priority;
        }
        if (!bestPriority) break;  // every box is a single cell
        w.boxes[w.boxCount++] = splitBox(w.boxes[best], w.entries);
    }
}

// ---- grouping ---------------------------------------------------------------------

void settle(Group& g) {
    double n = double(g.weight) * 255;
    g.mean = {double(g.red) / n, double(g.green) / n, double(g.blue) / n};
    g.lab = toLab(g.mean);
}

double labDistanceSquared(const Lab& x, const Lab& y) {
    double dl = x.l - y.l, da = x.a - y.a, db = x.b - y.b;
    return dl * dl + da * da + db * db;
}

// Each box becomes a group; then the two nearest groups are joined while
// they lie within the join distance, and the groups are put heaviest first.
void group(Workspace& w) {
    w.groupCount = w.boxCount;
    for (int i = 0; i < w.boxCount; ++i) {
        Group& g = w.groups[i];
        g = {};
        for (int e = w.boxes[i].begin; e < w.boxes[i].end; ++e) {
            g.weight += w.entries[e].weight;
            g.red += w.entries[e].red;
            g.green += w.entries[e].green;
            g.blue += w.entries[e].blue;
        }
        settle(g);
    }
    while (w.groupCount > 1) {
        int a = 0, b = 1;
        double nearest = labDistanceSquared(w.groups[0].lab, w.groups[1].lab);
        for (int i = 0; i < w.groupCount; ++i)
            for (int j = i + 1; j < w.groupCount; ++j) {
                double d = labDistanceSquared(w.groups[i].lab, w.groups[j].lab);
                if (d < nearest) nearest = d, a = i, b = j;
            }
        if (nearest > kJoinDistance * kJoinDistance) break;
        Group& into = w.groups[a];
        into.weight += w.groups[b].weight;
        into.red += w.groups[b].red;
        into.green += w.groups[b].green;
        into.blue += w.groups[b].blue;
        settle(into);
        w.groups[b] = w.groups[--w.groupCount];
    }
    std::sort(w.groups, w.groups + w.groupCount, [](const Group& x, const Group& y) {
        if (x.weight != y.weight) return x.weight > y.weight;
        return x.lab.l < y.lab.l;  // only so that equal weights always come out alike
    });
}

// Fills the workspace's groups; false when nothing in the picture is visible.
bool findGroups(const Pixels& pixels, int maxSamples, int maxBoxes) {
    Workspace& w = workspace();
    for (int i = 0; i < w.occupiedCount; ++i) w.cells[w.occupied[i]] = {};
    w.occupiedCount = 0;
    w.boxCount = w.groupCount = 0;
    w.total = 0;
    if (pixels.width <= 0 || pixels.height <= 0 || !pixels.rgba) return false;
    countSamples(pixels, sampleSteps(pixels, std::clamp(maxSamples, 1, kMostSamples)), w);
    if (!w.occupiedCount) return false;
    medianCut(w, maxBoxes);
    group(w);
    for (int i = 0; i < w.groupCount; ++i) w.total += w.groups[i].weight;
    return true;
}

bool isNearWhite(const Lab& c) { return c.l >= 90 && std::hypot(c.a, c.b) <= 10; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int iconSamplesTaken(const Pixels& icon) { return samplesTaken(icon, kIconSamples); }
int wallpaperSamplesTaken(const Pixels& wallpaper) { return samplesTaken(wallpaper, kWallpaperSamples); }

std::vector<Cluster> colorClusters(const Pixels& pixels, int maxSamples) {
    std::vector<Cluster> out;
    if (!findGroups(pixels, maxSamples, kMaxBoxes)) return out;
    const Workspace& w = workspace();
    for (int i = 0; i < w.groupCount; ++i)
        out.push_back({w.groups[i].mean, double(w.groups[i].weight) / double(w.total)});
    return out;
}

Rgb dominantColor(const Pixels& icon) {
    if (!findGroups(icon, kIconSamples, kIconBoxes)) return kNoIconColor;
    const Workspace& w = workspace();
    const Group& heaviest = w.groups[0];
    if (isNearWhite(heaviest.lab)) {
        for (int i = 1; i < w.groupCount; ++i) {
            const Group& g = w.groups[i];
            if (double(g.weight) < kLogoShare * double(w.total)) break;
            if (!isNearWhite(g.lab)) return g.mean;
        }
    }
    return heaviest.mean;
}

std::optional<WallpaperColors> wallpaperColors(const Pixels& wallpaper) {
    if (!findGroups(wallpaper, kWallpaperSamples, kMaxBoxes)) return std::nullopt;
    const Workspace& w = workspace();
    WallpaperColors colors{w.groups[0].mean, std::nullopt};
    for (int i = 1; i < w.groupCount; ++i) {
        const Group& g = w.groups[i];
        if (double(g.weight) < kSecondaryShare * double(w.total)) break;
        if (ciede2000(g.lab, w.groups[0].lab) >= kSecondaryApart) {
            colors.secondary = g.mean;
            break;
        }
    }
    return colors;
}

double relativeLuminance(Rgb c) {
    return 0.2126 * exactLinear(c.red) + 0.7152 * exactLinear(c.green) + 0.0722 * exactLinear(c.blue);
}

double contrastRatio(Rgb a, Rgb b) {
    double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb readableTextColor(Rgb background) {
    const Rgb black{0, 0, 0}, white{1, 1, 1};
    return contrastRatio(background, black) >= contrastRatio(background, white) ? black : white;
}

std::optional<Rgb> parseHexColor(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    int digits[6];
    for (size_t i = 0; i < 6; ++i)
        if ((digits[i] = hexDigit(text[i + 1])) < 0) return std::nullopt;
    auto channel = [&](int at) { return (digits[at] * 16 + digits[at + 1]) / 255.0; };
    return Rgb{channel(0), channel(2), channel(4)};
}

Lab toLab(Rgb c) {
    double r = linear(c.red), g = linear(c.green), b = linear(c.blue);
    double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    double fx = labF(x), fy = labF(y), fz = labF(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double ciede2000(const Lab& first, const Lab& second) {
    constexpr double k25To7 = 6103515625.0;  // 25^7
    double c1 = std::hypot(first.a, first.b), c2 = std::hypot(second.a, second.b);
    double meanC = (c1 + c2) / 2;
    double meanC7 = std::pow(meanC, 7);
    double g = 0.5 * (1 - std::sqrt(meanC7 / (meanC7 + k25To7)));
    double a1 = (1 + g) * first.a, a2 = (1 + g) * second.a;
    double cp1 = std::hypot(a1, first.b), cp2 = std::hypot(a2, second.b);
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        double h = degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    double h1 = hue(first.b, a1), h2 = hue(second.b, a2);

    double dL = second.l - first.l;
    double dC = cp2 - cp1;
    double dh = 0;
    if (cp1 * cp2 != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        else if (dh < -180) dh += 360;
    }
    double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2));

    double meanL = (first.l + second.l) / 2;
    double meanCp = (cp1 + cp2) / 2;
    double meanH = h1 + h2;
    if (cp1 * cp2 != 0) {
        if (std::abs(h1 - h2) <= 180) meanH = (h1 + h2) / 2;
        else if (h1 + h2 < 360) meanH = (h1 + h2 + 360) / 2;
        else meanH = (h1 + h2 - 360) / 2;
    }
    double t = 1 - 0.17 * std::cos(radians(meanH - 30)) + 0.24 * std::cos(radians(2 * meanH)) +
               0.32 * std::cos(radians(3 * meanH + 6)) - 0.20 * std::cos(radians(4 * meanH - 63));
    double dTheta = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
    double meanCp7 = std::pow(meanCp, 7);
    double rc = 2 * std::sqrt(meanCp7 / (meanCp7 + k25To7));
    double l50 = (meanL - 50) * (meanL - 50);
    double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    double sc = 1 + 0.045 * meanCp;
    double sh = 1 + 0.015 * meanCp * t;
    double rt = -std::sin(radians(2 * dTheta)) * rc;
    double l = dL / sl, c = dC / sc, h = dH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

double colorDifference(Rgb a, Rgb b) { return ciede2000(toLab(a), toLab(b)); }

}  // namespace lum
