// What the console tests run against: a fresh device root with a fixed
// clock, Foundation registered, and two small classes made for the test.
//
//  - Gadget: a method of each kind the console must call (int, double, BOOL,
//    unsigned char, structures nested and of mixed alignment, objects,
//    C strings, classes, blocks, keyword selectors of several parts, class
//    methods, a method that raises), with a description free of addresses.
//  - Panel: answers what a layout pass sends (setNeedsLayout, subviews,
//    layoutIfNeeded) and records it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Block.h"
#include "Device.h"
#include "Registration.h"
#include "Session.h"
#include "Values.h"

// Gives each console test a device of its own: the fixture prepares the root, clock and classes,
// and a test passes source text to a session it owns and compares the outcome. ClassDef binds the
// C++ members below to selectors, which is how the expressions reach them, and the Encode strings
// describe the structures they take and return. Registered classes, the deallocation count and the
// panel events last for the whole process, while the root and the pool belong to one test.
struct CGPoint { double x, y; };
struct CGSize { double width, height; };
struct CGRect { CGPoint origin; CGSize size; };
// Fields of different widths, so a layout that ignored alignment would misplace them.
struct Tag { unsigned char kind; int code; bool on; float weight; };

template <> struct rt::Encode<CGPoint> { static std::string get() { return "{CGPoint=dd}"; } };
template <> struct rt::Encode<CGSize> { static std::string get() { return "{CGSize=dd}"; } };
template <> struct rt::Encode<CGRect> { static std::string get() { return "{CGRect={CGPoint=dd}{CGSize=dd}}"; } };
// The letters follow the field order: unsigned char, int, bool, float. With 4-byte int and float
// the fields sit at offsets 0, 4, 8 and 12.
template <> struct rt::Encode<Tag> { static std::string get() { return "{Tag=CiBf}"; } };

namespace console_tests {

using namespace rt;
namespace fs = std::filesystem;

constexpr double kStart = 1'700'000'000;

struct Gadget : Object {
    // Never reset, so a test compares it with a value read beforehand. SuperGadget instances count
    // too.
    static inline int deallocs = 0;
    ~Gadget() override { ++deallocs; }

    int count = 0;
    double scale = 1.5;
    bool enabled = false;
    unsigned char level = 0;
    CGRect frame{{1, 2}, {30, 40}};
    Tag tag{};
    Ref<> label;

    int getCount() { return count; }
    void setCount(int n) { count = n; }
    double getScale() { return scale; }
    void setScale(double s) { scale = s; }
    bool isEnabled() { return enabled; }
    void setEnabled(bool on) { enabled = on; }
    unsigned char getLevel() { return level; }
    void setLevel(unsigned char l) { level = l; }
    CGRect getFrame() { return frame; }
    void setFrame(CGRect f) { frame = f; }
    // Origin plus half the size: the default frame gives {1 + 30/2, 2 + 40/2} = {16, 22}.
    CGPoint center() { return {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2}; }
    Tag getTag() { return tag; }
    void setTag(Tag t) { tag = t; }
    id getLabel() { return label.get(); }
    void setLabel(id l) { label = l; }
    const char* name() { return "gadget"; }
    Class kind() { return isa; }
    void setAll(int n, double s, bool on) { count = n; scale = s; enabled = on; }
    // Three integer widths in one call, so a misplaced argument changes the sum: 2, 3 and 4 give
    // (2 + 3) * 4 = 20.
    long addToTimes(long a, short b, unsigned char c) { return (a + b) * c; }
    void runBlock(BlockObject* block) { callBlock<void>(block); }
    id child() {
        // Balances the reference that new returns, so a caller keeping the child past the pool's
        // drain must hold a Ref. The class is looked up by name, so a SuperGadget's child is a
        // plain Gadget.
        auto* made = static_cast<Gadget*>(autorelease(send<id>(lookUpClass("Gadget"), "new"_sel)));
        made->count = count + 1;
        return made;
    }
    void fail() { raise("NSInternalInconsistencyException", "the gadget broke"); }
    // Prints "Gadget" for a SuperGadget as well; only the count tells instances apart.
    id description() { return ns::makeString("<Gadget count=" + std::to_string(count) + ">"); }

    static id gadgetWithCount(int n) {
        auto* made = static_cast<Gadget*>(autorelease(send<id>(lookUpClass("Gadget"), "new"_sel)));
        made->count = n;
        return made;
    }
    static long version() { return 7; }
    static CGRect defaultFrame() { return {{0, 0}, {390, 844}}; }
};

struct Panel : Object {
    // Shared by all panels, in call order; clear it before the pass to be checked.
    static inline std::vector<std::string> events;
    std::string name;
    Ref<> children;

    // Doesn't visit the children, so the order of marks in events comes from the caller's own
    // walk.
    void setNeedsLayout() { events.push_back("mark " + name); }
    void layoutIfNeeded() { events.push_back("layout " + name); }
    // Answers an empty array, not nil, for a panel without children.
    id subviews() { return children ? children.get() : ns::makeArray(); }
};

inline void defineTestClasses() {
    // SetUp calls this before each test but classes stay registered; finding Gadget is enough, as
    // all three are defined together.
    if (lookUpClass("Gadget")) return;
    ClassDef<Gadget>("Gadget", "NSObject")
        .method<&Gadget::getCount>("count")
        .method<&Gadget::setCount>("setCount:")
        .method<&Gadget::getScale>("scale")
        .method<&Gadget::setScale>("setScale:")
        .method<&Gadget::isEnabled>("isEnabled")
        .method<&Gadget::setEnabled>("setEnabled:")
        .method<&Gadget::getLevel>("level")
        .method<&Gadget::setLevel>("setLevel:")
        .method<&Gadget::getFrame>("frame")
        .method<&Gadget::setFrame>("setFrame:")
        .method<&Gadget::center>("center")
        .method<&Gadget::getTag>("tag")
        .method<&Gadget::setTag>("setTag:")
        .method<&Gadget::getLabel>("label")
        .method<&Gadget::setLabel>("setLabel:")
        .method<&Gadget::name>("name")
        .method<&Gadget::kind>("kind")
        .method<&Gadget::setAll>("setCount:scale:enabled:")
        .method<&Gadget::addToTimes>("add:to:times:")
        .method<&Gadget::runBlock>("runBlock:")
        .method<&Gadget::child>("child")
        .method<&Gadget::fail>("fail")
        .method<&Gadget::description>("description")
        .classMethod<&Gadget::gadgetWithCount>("gadgetWithCount:")
        .classMethod<&Gadget::version>("version")
        .classMethod<&Gadget::defaultFrame>("defaultFrame")
        .ivar<&Gadget::count>("_count")
        .ivar<&Gadget::label>("_label");
    // Adds no methods of its own and shares Gadget's C++ type, so its instances can be cast to
    // Gadget.
    ClassDef<Gadget>("SuperGadget", "Gadget");
    ClassDef<Panel>("Panel", "NSObject")
        .method<&Panel::setNeedsLayout>("setNeedsLayout")
        .method<&Panel::layoutIfNeeded>("layoutIfNeeded")
        .method<&Panel::subviews>("subviews");
}

// What one expression printed, and whether it succeeded.
struct Outcome {
    bool ok;
    std::string out;
    std::string err;
};

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the path has to be a writable string.
        std::string pattern = (fs::temp_directory_path() / "ardconsole-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        device::setRoot(root);
        // Set again for each test, since advance() moves the clock.
        device::setNow(kStart);
        ns::registerFoundation();
        defineTestClasses();
    }
    void TearDown() override {
        // Releases leftover objects while the device root still exists.
        pool.drain();
        std::error_code ec;
        // With an error code, a failed removal doesn't throw out of TearDown.
        fs::remove_all(root, ec);
    }

    // The caller owns the session, so variables carry over between runs, while fresh streams keep
    // each outcome to its own text.
    Outcome run(console::Session& session, std::string_view source) {
        std::ostringstream out, err;
        bool ok = session.evaluate(source, out, err);
        return {ok, out.str(), err.str()};
    }

    fs::path root;
    AutoreleasePool pool;
};

}  // namespace console_tests
