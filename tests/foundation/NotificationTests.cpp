// In-process notifications: matching by name and sender, delivery order,
// block observers and their tokens, and observers that come, go or die
// while notifications are posted.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FoundationTest.h"

using namespace rt;
using namespace foundation_tests;

namespace {

// An observer that logs what it hears and can act while it hears it.
struct Listener : Object {
    static inline std::vector<std::string> heard;
    std::string label;
    std::function<void()> whileHearing;

    void hear(id note) {
        std::string entry = label + ":" + ns::text(send<id>(note, "name"_sel));
        if (id info = send<id>(note, "userInfo"_sel)) entry += ":" + ns::text(ns::objectForKey(info, "k"));
        heard.push_back(entry);
        if (whileHearing) whileHearing();
    }
    void hearBare() { heard.push_back(label + ":bare"); }
};

Listener* makeListener(const std::string& label) {
    if (!lookUpClass("Listener"))
        ClassDef<Listener>("Listener", "NSObject").method<&Listener::hear>("hear:").method<&Listener::hearBare>("hearBare");
    auto* l = static_cast<Listener*>(autorelease(send<id>(lookUpClass("Listener"), "new"_sel)));
    l->label = label;
    return l;
}

id center() { return send<id>(lookUpClass("NSNotificationCenter"), "defaultCenter"_sel); }

void observe(id observer, const char* name, id sender = nullptr, const char* action = "hear:") {
    send(center(), "addObserver:selector:name:object:"_sel, observer, selector(action),
         name ? ns::str(name) : static_cast<id>(nullptr), sender);
}

void post(const char* name, id sender = nullptr) {
    send(center(), "postNotificationName:object:"_sel, ns::str(name), sender);
}

using Heard = std::vector<std::string>;

class NotificationTest : public FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        Listener::heard.clear();
    }
};

// A nil name hears every name, a nil sender every sender; delivery follows
// registration order.
TEST_F(NotificationTest, MatchingObserversHearInRegistrationOrder) {
    Ref<> sender = autorelease(send<id>(lookUpClass("NSObject"), "new"_sel));
    Ref<> other = autorelease(send<id>(lookUpClass("NSObject"), "new"_sel));
    Ref<Listener> a = makeListener("a"), b = makeListener("b"), c = makeListener("c"), d = makeListener("d");
    observe(a, "X");
    observe(b, "X", sender);
    observe(c, nullptr);
    observe(d, "Y");

    post("X", sender);
    EXPECT_EQ(Listener::heard, (Heard{"a:X", "b:X", "c:X"}));
    Listener::heard.clear();
    post("X", other);
    EXPECT_EQ(Listener::heard, (Heard{"a:X", "c:X"}));
    Listener::heard.clear();
    post("Y");
    EXPECT_EQ(Listener::heard, (Heard{"c:Y", "d:Y"}));
}

TEST_F(NotificationTest, NotificationCarriesNameSenderAndUserInfo) {
    Ref<Listener> a = makeListener("a");
    observe(a, "hideStatusBar");
    id info = send<id>(lookUpClass("NSMutableDictionary"), "dictionary"_sel);
    send(info, "setObject:forKey:"_sel, ns::str("v"), ns::str("k"));
    send(center(), "postNotificationName:object:userInfo:"_sel, ns::str("hideStatusBar"), static_cast<id>(nullptr), info);

    id note = send<id>(lookUpClass("NSNotification"), "notificationWithName:object:"_sel, ns::str("hideStatusBar"),
                       static_cast<id>(a));
    EXPECT_EQ(send<id>(note, "object"_sel), a.get());
    send(center(), "postNotification:"_sel, note);
    EXPECT_EQ(Listener::heard, (Heard{"a:hideStatusBar:v", "a:hideStatusBar"}));
}

// The device calls an observer once per registration.
TEST_F(NotificationTest, ObserverRegisteredTwiceIsCalledTwice) {
    Ref<Listener> a = makeListener("a");
    observe(a, "X");
    observe(a, "X");
    post("X");
    EXPECT_EQ(Listener::heard, (Heard{"a:X", "a:X"}));
}

TEST_F(NotificationTest, ObserverMethodMayLeaveOutTheNotification) {
    Ref<Listener> a = makeListener("a");
    observe(a, "X", nullptr, "hearBare");
    post("X");
    EXPECT_EQ(Listener::heard, Heard{"a:bare"});
}

TEST_F(NotificationTest, BlockObserverRunsAtOnceUntilItsTokenIsRemoved) {
    std::vector<std::string> names;
    id block = makeBlock<void(id)>([&](id note) { names.push_back(ns::text(send<id>(note, "name"_sel))); });
    id token = send<id>(center(), "addObserverForName:object:queue:usingBlock:"_sel, ns::str("X"),
                        static_cast<id>(nullptr), static_cast<id>(nullptr), static_cast<BlockObject*>(block));
    ASSERT_NE(token, nullptr);
    pool.drain();  // the centre keeps the token and the block

    post("X");
    post("Y");
    EXPECT_EQ(names, std::vector<std::string>{"X"});
    send(center(), "removeObserver:"_sel, token);
    post("X");
    EXPECT_EQ(names.size(), 1u);
}

TEST_F(NotificationTest, RemovingByNameAndSenderLeavesOtherRegistrations) {
    Ref<> sender = autorelease(send<id>(lookUpClass("NSObject"), "new"_sel));
    Ref<Listener> a = makeListener("a");
    observe(a, "X");
    observe(a, "X", sender);
    observe(a, "Y");
    observe(a, nullptr);

    send(center(), "removeObserver:name:object:"_sel, static_cast<id>(a), ns::str("X"), static_cast<id>(sender));
    post("X", sender);
    EXPECT_EQ(Listener::heard, (Heard{"a:X", "a:X"}));  // the any-sender X and the any-name registrations
    Listener::heard.clear();

    send(center(), "removeObserver:name:object:"_sel, static_cast<id>(a), ns::str("X"), static_cast<id>(nullptr));
    post("X");
    post("Y");
    EXPECT_EQ(Listener::heard, (Heard{"a:X", "a:Y", "a:Y"}));
    Listener::heard.clear();

    send(center(), "removeObserver:"_sel, static_cast<id>(a));
    post("Y");
    EXPECT_TRUE(Listener::heard.empty());
}

// Observers are not retained, and one that is deallocated is forgotten.
TEST_F(NotificationTest, DeallocatedObserverIsNeverCalled) {
    Listener* a = makeListener("a");
    observe(a, "X");
    EXPECT_EQ(a->refCount, 1u);  // the pool's reference only, none of the centre's
    pool.drain();
    post("X");
    EXPECT_TRUE(Listener::heard.empty());
}

// An observer that lets the last reference to a later observer go, in the
// middle of a post, does not get that later one called.
TEST_F(NotificationTest, ObserverDeallocatedDuringAPostIsNotCalled) {
    Ref<Listener> first = makeListener("first");
    Ref<Listener> doomed = makeListener("doomed");
    Ref<Listener> last = makeListener("last");
    observe(first, "X");
    observe(doomed, "X");
    observe(last, "X");
    pool.drain();
    first->whileHearing = [&] { doomed = nullptr; };
    post("X");
    EXPECT_EQ(Listener::heard, (Heard{"first:X", "last:X"}));
}

// A post works from the observers registered when it began: one added during
// it hears the next post, one removed during it is not called, and the rest
// still are.
TEST_F(NotificationTest, ObserversAddedOrRemovedDuringAPostDoNotDisturbIt) {
    Ref<Listener> first = makeListener("first"), removed = makeListener("removed"), last = makeListener("last");
    Ref<Listener> added = makeListener("added");
    observe(first, "X");
    observe(removed, "X");
    observe(last, "X");
    bool once = true;
    first->whileHearing = [&] {
        if (!std::exchange(once, false)) return;
        observe(added, "X");
        send(center(), "removeObserver:"_sel, static_cast<id>(removed));
    };
    post("X");
    EXPECT_EQ(Listener::heard, (Heard{"first:X", "last:X"}));
    Listener::heard.clear();
    post("X");
    EXPECT_EQ(Listener::heard, (Heard{"first:X", "last:X", "added:X"}));
}

}  // namespace
