// What the rest of the platform (the simulator, the home-screen and
// Settings classes, the support library) calls in the UI framework from
// C++. Products never include this: they reach the framework by message.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Geometry.h"
#include "Ref.h"
#include "Runtime.h"

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

// Registers every class of the UI framework and Core Animation in this
// process; calling it again does nothing.
void registerUIKit();

// ---- fonts -------------------------------------------------------------------

// Makes a font file's face available to fontWithName:size: under its
// PostScript name, which it returns; "" when the file is not a font.
// Registering the same file again is harmless.
std::string registerFontFile(const std::string& hostPath);

// ---- images ------------------------------------------------------------------

// An image's decoded pixels: straight (not premultiplied) RGBA, 8 bits a
// channel, rows top to bottom with no padding. Symbol images are drawn at
// their scale first, in their own colour or black. Valid while the image lives.
struct ImagePixels {
    int width = 0;
    int height = 0;
    double scale = 1;
    const uint8_t* rgba = nullptr;
};
std::optional<ImagePixels> imagePixels(rt::id image);  // nothing for an empty image or a non-image
// A name for the encoded file a bitmap image was read from, the same for the
// same bytes, so that what is worked out from its pixels can be kept across
// processes; nothing for an image made from pixels or drawn, or a non-image.
std::optional<std::string> imageFileKey(rt::id image);

// A bitmap image from pixels in the same layout (autoreleased).
rt::id makeImage(int width, int height, std::vector<uint8_t> rgba, double scale = 1);
// A bitmap image of that size whose pixels, in the same layout, are made when
// first drawn or read (autoreleased).
rt::id makeImage(int width, int height, std::function<std::vector<uint8_t>()> makePixels, double scale = 1);

// An installed application: its bundle folder (a device path), its
// Info.plist and the icon files that names.
struct InstalledApplication {
    std::string folder;
    rt::Ref<> info;
    std::vector<std::string> iconNames;
};
// Every installed application whose Info.plist names an identifier, by that
// identifier; each Info.plist is read once in a process and device root, for
// the icon lookup and the home screen alike.
const std::map<std::string, InstalledApplication>& installedApplications();

// ---- drawing -----------------------------------------------------------------

// Lays out and draws a view or window and everything under it to a PNG
// file at the given scale (pixels per point). False when the file cannot be written.
bool renderToPNG(rt::id view, const std::string& hostPath, double scale);

// Draws the screen as it shows now: every window that is not hidden, back to
// front, at the screen's size and at that scale (pixels a point; the
// screen's own when 0). False when the file cannot be written.
bool renderScreenToPNG(const std::string& hostPath, double scale = 0);

// Which windows count, for the calls that take only some of them.
using WindowFilter = std::function<bool(rt::id window)>;

// The screen at its own scale, as a frame handed to another process of the
// device (rows as drawn, nothing encoded). False when the file cannot be written.
bool renderScreenToHandedFrame(const std::string& hostPath);

// Draws the shown windows the filter takes over a handed frame (another
// process's, of this screen's size) and writes the whole as a PNG. False when
// the handed file is no frame of that size or the PNG cannot be written.
bool renderWindowsOverHandedFrame(const std::string& underPath, const std::string& pngPath, const WindowFilter& only);

// Writes an image surface to a PNG file, quickly enough for a frame per
// change: RGB when every pixel is opaque, else straight RGBA. False when the
// file cannot be written.
bool writeFramePNG(cairo_surface_t* surface, const std::string& hostPath);

// An animated PNG made frame by frame in memory, for a recording of the
// screen: every frame the whole picture at one size, opaque (RGB: what
// alpha a frame has is dropped), shown for its delay, the whole played once.
class AnimatedPNG {
public:
    AnimatedPNG(int width, int height);
    // False when the frame is of another size or cannot be compressed.
    bool addFrame(cairo_surface_t* frame, double seconds);
    int frames() const { return int(count_); }
    size_t bytes() const { return frames_.size(); }
    std::vector<uint8_t> finish() const;  // the file; empty with no frame

private:
    int width_, height_;
    uint32_t count_ = 0, sequence_ = 0;
    std::vector<uint8_t> frames_;  // every frame's chunks, in order
};

// Draws the demonstration scene: a screen that shows each feature of the renderer.
bool renderDemo(const std::string& hostPath);

// ---- interaction ---------------------------------------------------------------

// A tap with the given number of touches-down on a view: the first tap
// recogniser on it or an ancestor that wants that many taps fires; otherwise
// a control under the tap acts. True when something took the tap.
bool simulateTap(rt::id view, unsigned long taps = 1);

// A tap at a point of a window, delivered to the view the point hits.
bool simulateTapAt(rt::id window, CGPoint point, unsigned long taps = 1);

// One finger on the screen, in screen points: down, moves, up. The device
// clock moves between them (a press-and-hold begins when its minimum
// duration has passed on it). Gives "" when delivered, or why the touch
// cannot be (a move or touch-up with no touch down, a second touch-down).
enum class TouchPhase { down, moved, up };
std::string deliverTouch(TouchPhase phase, CGPoint screenPoint);
bool touchIsDown();

// Completes the slide of an action slider: its delegate hears
// actionSliderDidCompleteSlide:, as when a finger reaches the end of the track.
void completeActionSlide(rt::id slider);

// Presses a bar button item: sends its action to its target.
bool pressBarButtonItem(rt::id item);

// The keyboard, as a finger or the device's text requests type on it: text
// goes into the first responder (the text field or search bar being edited)
// as its keys would put it, a newline as the return key; return ends a text
// field's editing, delete takes the last character away. False when nothing
// is being edited.
bool typeText(std::string_view text);
enum class Key { returnKey, deleteKey };
bool pressKey(Key key);
bool keyboardShown();

// Every alert presented in this process, oldest first.
std::vector<rt::id> presentedAlerts();

// Chooses the action of a presented alert by its title: the alert is
// dismissed and the action's handler runs. False when there is no such action.
bool chooseAlertAction(rt::id alert, std::string_view title);

// The view a finger at that screen point lands on: the hit test of the
// front-most shown window that takes it; nothing when none does.
rt::id hitTestScreen(CGPoint screenPoint);

// What a touch did, from its touch-down to its lift: each recogniser that
// began or ended, each control that sent its actions, each bar button
// pressed, each scroll view moved. Cleared at every touch-down.
struct TouchEffect {
    std::string kind;      // "gesture", "control", "barButton", "back", "scroll"
    std::string className; // of the recogniser, the control or the scroll view
    std::string detail;    // the recogniser's state, the control's event, the item's title
    std::vector<std::string> actions;  // the selectors sent
};
const std::vector<TouchEffect>& touchEffects();
void noteTouchEffect(TouchEffect effect);

// ---- accessibility ---------------------------------------------------------------

// An element of what the screen shows, as accessibility answers it.
struct AccessibleElement {
    rt::Ref<> object;  // the view, or the element its container answers
    std::string className, label, value, identifier;
    unsigned long traits = 0;
    CGRect frame{};   // in screen points
    CGPoint point{};  // a point of it that a touch reaches
};

// The accessibility elements of the shown windows that a touch could reach
// somewhere, back to front: a view covered by a window, a view that takes
// the touch or an opaque view in front of it is left out, and so are the
// views inside an element.
// Given a filter, only the windows it takes count.
std::vector<AccessibleElement> accessibleElements(const WindowFilter& only = {});

// The element a touch at that screen point lands on, when any.
std::optional<AccessibleElement> accessibleElementAt(CGPoint screenPoint);

// The names of the traits set ("button", "selected", "notEnabled", …), lowest bit first.
std::vector<std::string> accessibilityTraitNames(unsigned long traits);

// ---- the device ----------------------------------------------------------------

// The device's battery facts changed: devices monitoring the battery post
// the state and level notifications that apply.
void batteryFactsChanged();

// ---- the status bar -----------------------------------------------------------

// Posted in this process whenever one of the device's status-bar facts changes.
inline constexpr const char* kStatusBarFactsDidChangeNotification = "_UIStatusBarFactsDidChangeNotification";

// The device's status-bar facts (device::StatusBarFacts) as status bars take
// them with `setData:`: "serviceName" (the carrier) and each indicator as a
// Boolean number. Every status bar begins with them.
rt::id statusBarData();

// Sets one fact as the device does: "serviceName" to a string, an indicator
// to a Boolean number. Keeps it in the device state, hands it to every status
// bar of this process and posts kStatusBarFactsDidChangeNotification. False,
// and nothing changed, for an unknown fact or a value of the wrong kind.
bool setStatusBarFact(const std::string& key, rt::id value);

// The status bar an app shows over its windows (a UIStatusBar_Modern in a
// window of its own), there once the app's first window was made key and
// visible; nothing in the home-screen process, which shows its own.
rt::id applicationStatusBar();

// Windows of this process, oldest first, and the key window.
std::vector<rt::id> windows();
rt::id keyWindow();

// Lays out every visible window now, as the end of a run-loop turn does.
void layoutWindows();

}  // namespace ui
