// Notifications on the running device, by requests and touches only: a
// banner over the unlocked home screen and what a finger does with it, rows
// on the lock screen with their actions and stacks, the app's badge, and the
// payload reader that stands between the channel and the home screen.
#include <cairo.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Command.h"
#include "Notify.h"
#include "RunningDevice.h"
#include "TestDevice.h"
#include "notifications/Notifications.h"

using namespace testing_device;
using nlohmann::json;

namespace {

constexpr const char* kMail = "com.apple.mobilemail";
constexpr const char* kMessages = "com.apple.MobileSMS";

json notify(const std::string& bundle, const std::string& title, const std::string& body, json aps = json::object()) {
    aps["alert"] = {{"title", title}, {"body", body}};
    return {{"request", "notify"}, {"bundleIdentifier", bundle}, {"payload", {{"aps", aps}}}};
}

// The described view with that label (the front-most), or null.
json element(RunningDevice& d, const std::string& label) {
    json found;
    for (const json& e : d.elements())
        if (e["label"] == label) found = e;
    return found;
}

// What Mail's icon reads out after its name: its badge.
std::string mailBadge(RunningDevice& d) { return element(d, "Mail").value("value", "?"); }

bool withinScreen(const json& e) {
    if (!e.is_object()) return false;
    const json& f = e["frame"];
    return f[0].get<double>() >= 0 && f[0].get<double>() + f[2].get<double>() <= 390;
}

double centreX(const json& e) { return e["frame"][0].get<double>() + e["frame"][2].get<double>() / 2; }
double centreY(const json& e) { return e["frame"][1].get<double>() + e["frame"][3].get<double>() / 2; }

// A swipe to the left across a row, from its right part.
void swipeLeftAcross(RunningDevice& d, const json& row) {
    d.take({{"request", "swipe"}, {"x1", 330}, {"y1", centreY(row)}, {"x2", 60}, {"y2", centreY(row)}});
}

struct Pixel {
    int r, g, b;
};

// A pixel of a screenshot, in screen points (the default device draws at 3×).
Pixel pixelAt(const std::string& png, double x, double y) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const auto* p = reinterpret_cast<const uint32_t*>(data + int(y * 3) * stride) + int(x * 3);
    Pixel pixel{int(*p >> 16 & 0xff), int(*p >> 8 & 0xff), int(*p & 0xff)};
    cairo_surface_destroy(s);
    return pixel;
}

TEST(Notify, ABannerOverTheHomeScreenLeavesByItselfAndTheBadgeStays) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.unlock();
    json answer = d.take(notify(kMail, "Lena Ortiz", "Lunch on Friday?", {{"badge", 7}}));
    EXPECT_EQ(answer["shown"], "banner");
    json title = element(d, "Lena Ortiz");
    ASSERT_TRUE(title.is_object());
    EXPECT_LT(title["frame"][1].get<double>(), 120);  // at the top of the screen
    EXPECT_EQ(mailBadge(d), "7");
    d.take({{"request", "advance"}, {"seconds", notifications::kBannerSeconds - 1}});
    EXPECT_TRUE(d.shows("Lena Ortiz"));
    d.take({{"request", "advance"}, {"seconds", 1.5}});
    EXPECT_FALSE(d.shows("Lena Ortiz"));
    // The device keeps the badge for the next start; 0 clears it.
    d.take({{"request", "power"}, {"action", "respring"}});
    d.unlock();
    EXPECT_EQ(mailBadge(d), "7");
    EXPECT_EQ(d.take({{"request", "notify"}, {"bundleIdentifier", kMail}, {"payload", {{"aps", {{"badge", 0}}}}}})["shown"],
              "badge");
    EXPECT_EQ(mailBadge(d), "");
}

// A tap opens the app; a swipe up takes the banner away; a press and hold
// expands it, and a tap beside the long look closes it.
TEST(Notify, ABannerOpensExpandsOrGoesAsTheFingerSays) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.unlock();
    d.take(notify(kMail, "Lena Ortiz", "Lunch on Friday?"));
    json opened = d.take({{"request", "tap"}, {"label", "Lena Ortiz"}});
    ASSERT_EQ(eventsNamed(opened, "launched").size(), 1u);
    EXPECT_EQ(eventsNamed(opened, "launched")[0]["bundleIdentifier"], kMail);
    d.take({{"request", "button"}, {"button", "home"}});

    d.take(notify(kMessages, "Ana", "On my way"));
    json banner = element(d, "Ana");
    d.take({{"request", "swipe"}, {"x1", 195}, {"y1", centreY(banner)}, {"x2", 195}, {"y2", 10}, {"duration", 0.2}});
    EXPECT_FALSE(d.shows("Ana"));
    EXPECT_EQ(d.state()["foreground"], "SpringBoard");

    d.take(notify(kMessages, "Ana", "Here now"));
    d.take({{"request", "tap"}, {"label", "Ana"}, {"duration", 0.8}});
    bool shortLook = false;
    for (const json& e : d.elements()) shortLook = shortLook || e["class"] == "NCNotificationShortLookView";
    EXPECT_FALSE(shortLook);
    EXPECT_TRUE(d.shows("Ana"));  // in the long look
    EXPECT_EQ(d.state()["foreground"], "SpringBoard");
    d.take({{"request", "tap"}, {"x", 195}, {"y", 700}});
    EXPECT_FALSE(d.shows("Ana"));
}

// Over the app in front, the banner shows in its frame and its description;
// a touch beside the banner reaches the app, one on it opens the banner's
// app, and it leaves by itself there too.
TEST(Notify, ABannerShowsOverTheAppInFront) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.unlock();
    d.tap("Messages");
    std::string plain = d.take({{"request", "screenshot"}})["png"];
    d.take(notify(kMail, "Lena Ortiz", "Lunch on Friday?"));
    EXPECT_TRUE(d.shows("Lena Ortiz"));
    EXPECT_NE(d.take({{"request", "screenshot"}})["png"], plain);
    EXPECT_EQ(d.take({{"request", "tap"}, {"label", "Mom"}})["hit"]["label"], "Mom");  // a conversation of the app's
    json opened = d.take({{"request", "tap"}, {"label", "Lena Ortiz"}});
    ASSERT_EQ(eventsNamed(opened, "launched").size(), 1u);
    EXPECT_EQ(eventsNamed(opened, "launched")[0]["bundleIdentifier"], kMail);
    EXPECT_EQ(d.state()["foreground"], "MobileMail");

    d.take(notify(kMessages, "Ana", "On my way"));
    EXPECT_TRUE(d.shows("Ana"));
    d.take({{"request", "advance"}, {"seconds", notifications::kBannerSeconds + 0.5}});
    EXPECT_FALSE(d.shows("Ana"));
}

// Locked, a notification is a row of the lock screen's list in place of the
// hint; a swipe to the left brings in its actions, coloured after the app's
// icon when the tweak says so; "Clear" takes the row away and the hint returns.
TEST(Notify, ALockScreenRowShowsColouredActionsAndClears) {
    TestDevice device;
    device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDColorizeBanners", boolean(true)}});
    RunningDevice d(device.root().string(), {"--compare"});
    EXPECT_TRUE(d.shows("No Older Notifications"));
    EXPECT_EQ(d.take(notify(kMail, "Invoice", "Due Friday"))["shown"], "list");
    EXPECT_FALSE(d.shows("No Older Notifications"));
    json row = element(d, "Invoice");
    ASSERT_TRUE(row.is_object());
    EXPECT_FALSE(withinScreen(element(d, "Clear")));
    swipeLeftAcross(d, row);
    json clear = element(d, "Clear");
    ASSERT_TRUE(withinScreen(clear));

    // Above each button's title, on its background: Mail's blue on the tweaked
    // device, the grey material on the stock one.
    std::string tweaked = (device.root() / "tweaked.png").string(), stock = (device.root() / "stock.png").string();
    d.take({{"request", "screenshot"}, {"device", "tweaked"}, {"file", tweaked}});
    d.take({{"request", "screenshot"}, {"device", "stock"}, {"file", stock}});
    json buttons = json::array();
    for (const json& e : d.elements())
        if (e["class"] == "NCNotificationListCellActionButton") buttons.push_back(e);
    ASSERT_EQ(buttons.size(), 3u);
    for (const json& button : buttons) {
        double x = centreX(button), y = button["frame"][1].get<double>() + 10;
        Pixel blue = pixelAt(tweaked, x, y), grey = pixelAt(stock, x, y);
        EXPECT_GT(blue.b, blue.r + 60) << blue.r << " " << blue.g << " " << blue.b;
        EXPECT_LT(std::abs(grey.b - grey.r), 20) << grey.r << " " << grey.g << " " << grey.b;
    }

    d.take({{"request", "tap"}, {"x", centreX(clear)}, {"y", centreY(clear)}});
    EXPECT_FALSE(d.shows("Invoice"));
    EXPECT_TRUE(d.shows("No Older Notifications"));
}

// Notifications of one app and thread stack under the newest; a tap spreads
// the stack out, and its "Clear All" takes the whole stack away.
TEST(Notify, OneThreadStacksAndATapSpreadsIt) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.take(notify(kMessages, "Ana", "First", {{"thread-id", "ana"}}));
    d.take(notify(kMessages, "Ana", "Second", {{"thread-id", "ana"}}));
    d.take(notify(kMessages, "Ben", "Elsewhere", {{"thread-id", "ben"}}));
    EXPECT_TRUE(d.shows("Second"));
    EXPECT_FALSE(d.shows("First"));  // behind the newest
    EXPECT_TRUE(d.shows("Elsewhere"));
    EXPECT_LT(centreY(element(d, "Elsewhere")), centreY(element(d, "Second")));  // the newest group first

    d.tap("Second");
    EXPECT_TRUE(d.shows("First"));
    EXPECT_TRUE(d.shows("Show Less"));
    EXPECT_LT(centreY(element(d, "Second")), centreY(element(d, "First")));
    d.tap("Show Less");
    EXPECT_FALSE(d.shows("First"));

    swipeLeftAcross(d, element(d, "Second"));
    json clearAll = element(d, "Clear All");
    ASSERT_TRUE(clearAll.is_object());
    d.take({{"request", "tap"}, {"x", centreX(clearAll)}, {"y", centreY(clearAll)}});
    EXPECT_FALSE(d.shows("Second"));
    EXPECT_FALSE(d.shows("First"));
    EXPECT_TRUE(d.shows("Elsewhere"));
}

// `ardsim notify` reaches the device that runs on the root's own socket, and
// says so in one line when none does or the file is no payload.
TEST(Notify, TheCommandDeliversToTheDeviceOnTheRootsSocket) {
    TestDevice device;
    std::string root = device.root().string(), payload = (device.root() / "payload.json").string();
    {
        std::ofstream(payload) << R"({"aps": {"alert": {"title": "Invoice", "body": "Due Friday"}}})";
    }
    CommandResult none = runArdsim(root, {"notify", kMail, payload});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("ardsim run --socket"), std::string::npos) << none.err;

    RunningDevice d(root, {"--socket"});
    d.state();  // it has started
    CommandResult delivered = runArdsim(root, {"notify", kMail, payload});
    EXPECT_EQ(delivered.status, 0) << delivered.err;
    EXPECT_EQ(delivered.out, "notified com.apple.mobilemail: list\n");
    EXPECT_TRUE(d.shows("Invoice"));

    EXPECT_EQ(runArdsim(root, {"notify", "com.example.nowhere", payload}).status, 1);
    {
        std::ofstream(payload) << R"({"aps": {"badge": "many"}})";
    }
    CommandResult bad = runArdsim(root, {"notify", kMail, payload});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("aps.badge"), std::string::npos) << bad.err;
    EXPECT_EQ(runArdsim(root, {"notify", kMail, root + "/missing.json"}).status, 2);
}

TEST(Notify, BadNotificationsAreRefusedInOneLineAndNothingShows) {
    TestDevice device;
    RunningDevice d(device.root().string());
    json deep = json::object();
    for (int i = 0; i < 20; ++i) deep = {{"in", deep}};
    const json bad[] = {
        {{"request", "notify"}, {"payload", {{"aps", {{"alert", "Hi"}}}}}},
        {{"request", "notify"}, {"bundleIdentifier", kMail}},
        {{"request", "notify"}, {"bundleIdentifier", "com.example.nowhere"}, {"payload", {{"aps", {{"alert", "Hi"}}}}}},
        {{"request", "notify"}, {"bundleIdentifier", kMail}, {"payload", {{"aps", {{"alert", "Hi"}}}, {"deep", deep}}}},
        {{"request", "notify"}, {"bundleIdentifier", kMail}, {"payload", {{"aps", {{"alert", std::string(5000, 'x')}}}}}},
    };
    for (const json& request : bad) {
        json answer = d.request(request);
        EXPECT_EQ(answer["ok"], false) << request.dump().substr(0, 200);
        std::string error = answer.value("error", "");
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    EXPECT_TRUE(d.shows("No Older Notifications"));
}

// What the reader takes from a payload, and what it refuses.
TEST(Notify, ThePayloadReaderTakesTheApsFieldsAndRefusesBadShapes) {
    struct Taken {
        const char* payload;
        const char* title;
        const char* body;
        long badge;  // -1: none
        const char* thread;
    };
    const Taken taken[] = {
        {R"({"aps": {"alert": {"title": "T", "body": "B"}, "badge": 4, "thread-id": "t1"}})", "T", "B", 4, "t1"},
        {R"({"aps": {"alert": "Just a body"}, "custom": {"any": [1, 2]}})", "", "Just a body", -1, ""},
        {R"({"aps": {"badge": 0, "sound": "default"}})", "", "", 0, ""},
        {R"({"aps": {"alert": {"title": "Only a title", "title-loc-key": "X"}}})", "Only a title", "", -1, ""},
    };
    for (const Taken& t : taken) {
        sim::NotificationPayload p = sim::readNotificationPayload(std::string_view(t.payload));
        EXPECT_EQ(p.title, t.title) << t.payload;
        EXPECT_EQ(p.body, t.body) << t.payload;
        EXPECT_EQ(p.badge.value_or(-1), t.badge) << t.payload;
        EXPECT_EQ(p.threadIdentifier, t.thread) << t.payload;
    }
    const char* const refused[] = {
        "", "not json", "[1]", R"({"alert": "no aps"})", R"({"aps": []})", R"({"aps": {}})",
        R"({"aps": {"alert": 5}})", R"({"aps": {"alert": {"title": 5}}})", R"({"aps": {"alert": "x", "badge": -1}})",
        R"({"aps": {"alert": "x", "badge": 1.5}})", R"({"aps": {"alert": "x", "badge": "3"}})",
        R"({"aps": {"alert": "x", "thread-id": 7}})", R"({"aps": {"alert": "x"}, "d": [[[[[[[[[1]]]]]]]]]})",
    };
    for (const char* payload : refused) {
        try {
            sim::readNotificationPayload(std::string_view(payload));
            ADD_FAILURE() << "taken: " << payload;
        } catch (const sim::PayloadRefused& r) {
            EXPECT_FALSE(r.message.empty());
        }
    }
    std::string large = R"({"aps": {"alert": ")" + std::string(sim::kLongestPayload, 'x') + R"("}})";
    EXPECT_THROW(sim::readNotificationPayload(std::string_view(large)), sim::PayloadRefused);
}

}  // namespace
