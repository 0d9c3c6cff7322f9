// The evaluator against small classes made for the test: what each
// expression answers, and how each failure is reported.
#include "ConsoleTest.h"
#include "RunLoop.h"

using namespace console_tests;

namespace {

struct Answer {
    const char* source;
    const char* shown;  // the text printed, without its newline; "" for nothing
};

class EvaluatorTest : public ConsoleTest {
protected:
    // Each case starts from g, a Gadget with count 3, scale 1.5 and frame {1, 2, 30, 40}.
    Outcome runWithGadget(std::string_view source) {
        console::Session session({});
        Outcome setup = run(session, "g = [Gadget gadgetWithCount:3]");
        EXPECT_TRUE(setup.ok) << setup.err;
        return run(session, source);
    }

    void expectAnswers(const std::vector<Answer>& cases) {
        for (const Answer& c : cases) {
            SCOPED_TRACE(c.source);
            Outcome outcome = runWithGadget(c.source);
            EXPECT_TRUE(outcome.ok) << outcome.err;
            EXPECT_EQ(outcome.out, *c.shown ? std::string(c.shown) + "\n" : "");
        }
    }
};

// Arguments and results of every scalar kind go through the method's own encoding.
TEST_F(EvaluatorTest, ScalarsConvertToAndFromTheMethodsTypes) {
    expectAnswers({
        {"[g count]", "3"},
        {"[g setCount:5]; [g count]", "5"},
        {"[g setCount:-2147483648]; [g count]", "-2147483648"},
        {"[g setCount:4.0]; [g count]", "4"},
        {"[g scale]", "1.5"},
        {"[g setScale:2]; [g scale]", "2"},
        {"[g setScale:-0.25]; [g scale]", "-0.25"},
        {"[g isEnabled]", "NO"},
        {"[g setEnabled:YES]; [g isEnabled]", "YES"},
        {"[g setEnabled:1]; [g isEnabled]", "YES"},
        {"[g setLevel:255]; [g level]", "255"},
        {"[g add:2 to:3 times:4]", "20"},
        {"[g setCount:1 scale:0.5 enabled:YES]; @[[g count], [g scale], [g isEnabled]]",
         "(\n    1,\n    0.5,\n    1\n)"},
        {"[Gadget version]", "7"},
        {"[g setCount:5]", ""},
    });
}

// Structures come back as their numbers and go in flat, nested or as a value
// a method answered, laid out with each field where the C++ type has it.
TEST_F(EvaluatorTest, StructuresGoInAndComeBackByValue) {
    expectAnswers({
        {"[g frame]", "{1, 2, 30, 40}"},
        {"[g center]", "{16, 22}"},
        {"[g setFrame:{10, 20, 300, 400}]; [g frame]", "{10, 20, 300, 400}"},
        {"[g setFrame:{{1.5, 2}, {3, 4}}]; [g frame]", "{1.5, 2, 3, 4}"},
        {"[g setFrame:[Gadget defaultFrame]]; [g frame]", "{0, 0, 390, 844}"},
        {"r = [Gadget defaultFrame]; [g setFrame:r]; [g center]", "{195, 422}"},
        {"[g setTag:{200, -7, YES, 0.5}]; [g tag]", "{200, -7, 1, 0.5}"},
        {"{1, {2, 3}}", "{1, {2, 3}}"},
    });
}

// Objects pass as they are; strings, classes and selectors meet their own parameter types.
TEST_F(EvaluatorTest, ObjectsStringsClassesAndSelectors) {
    expectAnswers({
        {"g", "<Gadget count=3>"},
        {"[[g child] count]", "4"},
        {"[[[g child] child] count]", "5"},
        {"[g setLabel:@\"say \\\"hi\\\"\"]; [g label]", "\"say \\\"hi\\\"\""},
        {"[g setLabel:[g child]]; [[g label] count]", "4"},
        {"[g setLabel:nil]; [g label]", "nil"},
        {"[g setLabel:@[1, @\"two words\"]]; [g label]", "(\n    1,\n    \"two words\"\n)"},
        {"@{@\"k\": 1}", "{\n    k = 1;\n}"},
        {"[g name]", "\"gadget\""},
        {"[NSString stringWithUTF8String:\"made\"]", "\"made\""},
        {"[g respondsToSelector:@\"frame\"]", "YES"},
        {"[g respondsToSelector:\"nothing\"]", "NO"},
        {"[g isKindOfClass:Gadget]", "YES"},
        {"[g isKindOfClass:NSString]", "NO"},
        {"[g kind]", "Gadget"},
        {"classOf(g)", "Gadget"},
        {"[g runBlock:nil]", ""},
        {"[nil count]", "nil"},
        {"[[g label] count]", "nil"},
    });
}

TEST_F(EvaluatorTest, LiteralsAndVariables) {
    expectAnswers({
        {"-2", "-2"},
        {"1.25", "1.25"},
        {"YES", "YES"},
        {"nil", "nil"},
        {"@\"x\"", "\"x\""},
        {"@[]", "(\n)"},
        {"x = 4; [g setCount:x]; [g count]", "4"},
        {"x = [g child]; y = x; [y count]", "4"},
        {"g = 1; g", "1"},
    });
}

// Instance variables by name (objects as they are, scalars boxed) and key-value lookup.
TEST_F(EvaluatorTest, InstanceVariablesAndKeyValueLookup) {
    expectAnswers({
        {"ivar(g, \"_count\")", "3"},
        {"[g setLabel:@\"l\"]; ivar(g, \"_label\")", "\"l\""},
        {"ivar(nil, \"_count\")", "nil"},
        {"kvc(g, \"count\")", "3"},
        {"kvc(g, \"label\")", "nil"},
    });
}

struct Failure {
    const char* source;
    const char* reported;  // the start of the one line reported on err
};

// Each failure is one line naming what failed, and nothing more is printed.
TEST_F(EvaluatorTest, FailuresAreReportedAsOneLine) {
    const Failure cases[] = {
        {"[g setCount:1.5]", "error: -[Gadget setCount:] argument 1 (int): 1.5 does not fit int"},
        {"[g setCount:2147483648]", "error: -[Gadget setCount:] argument 1 (int): 2147483648 does not fit int"},
        {"[g setEnabled:3]", "error: -[Gadget setEnabled:] argument 1 (BOOL): 3 does not fit BOOL"},
        {"[g setLevel:256]", "error: -[Gadget setLevel:] argument 1 (unsigned char): 256 does not fit unsigned char"},
        {"[g setLevel:-1]", "error: -[Gadget setLevel:] argument 1 (unsigned char): -1 does not fit unsigned char"},
        {"[g setCount:@\"4\"]", "error: -[Gadget setCount:] argument 1 (int): the string \"4\" is not a number"},
        {"[g setScale:nil]", "error: -[Gadget setScale:] argument 1 (double): nil is not a number"},
        {"[g add:1 to:2 times:1.5]", "error: -[Gadget add:to:times:] argument 3 (unsigned char): 1.5 does not fit"},
        {"[g setFrame:{1, 2, 3}]",
         "error: -[Gadget setFrame:] argument 1 (CGRect): {…} has 3 fields but CGRect has 2 (4 numbers)"},
        {"[g setFrame:{{1, 2}, 3}]", "error: -[Gadget setFrame:] argument 1 (CGRect): 3 is not a CGSize"},
        {"[g setFrame:{{1, 2}, {3, 1.5, 2}}]",
         "error: -[Gadget setFrame:] argument 1 (CGRect): {…} has 3 fields but CGSize has 2 (2 numbers)"},
        {"[g setTag:{256, 0, NO, 0}]", "error: -[Gadget setTag:] argument 1 (Tag): 256 does not fit unsigned char"},
        {"[g setFrame:[g center]]",
         "error: -[Gadget setFrame:] argument 1 (CGRect): an object of class NSValue is not a CGRect"},
        {"[g setFrame:@\"r\"]", "error: -[Gadget setFrame:] argument 1 (CGRect): the string \"r\" is not a CGRect"},
        {"[g setLabel:{1, 2}]",
         "error: -[Gadget setLabel:] argument 1 (object): a structure of 2 fields is not an object"},
        {"[g isKindOfClass:g]",
         "error: -[Gadget isKindOfClass:] argument 1 (Class): an object of class Gadget is not a Class"},
        {"[g runBlock:g]", "error: -[Gadget runBlock:] argument 1 (block): an object of class Gadget is not a block"},
        {"[g respondsToSelector:1]", "error: -[Gadget respondsToSelector:] argument 1 (SEL): 1 is not a SEL"},
        {"[g setCount:[g setCount:1]]", "error: setCount: answers nothing, so it cannot be used as a value"},
        {"[g frob]", "error: NSInvalidArgumentException: -[Gadget frob]: unrecognized selector sent to instance 0x"},
        {"[Gadget frob:1]",
         "error: NSInvalidArgumentException: +[Gadget frob:]: unrecognized selector sent to class 0x"},
        {"[Nope new]", "error: no class or variable named Nope"},
        {"[g fail]", "error: NSInternalInconsistencyException: the gadget broke"},
        {"[{1, 2} count]", "error: a structure cannot receive count"},
        {"@[nil]", "error: nil cannot go into an array"},
        {"@{@\"k\": {1}}", "error: a structure cannot go into a dictionary"},
        {"{@\"a\"}", "error: a structure's fields are numbers, not the string \"a\""},
        {"choose(Nope)", "error: no class or variable named Nope"},
        {"choose(g)", "error: choose needs a class, not an object of class Gadget"},
        {"methods(nil)", "error: methods needs a class, not nil"},
        {"ivar(g, \"_nope\")", "error: Gadget has no instance variable named _nope"},
        {"ivar(g, 1)", "error: ivar needs a string, not 1"},
        {"kvc(g, \"nope\")", "error: NSUnknownKeyException: [<Gadget 0x"},
        {"advance(-1)", "error: advance needs a number of seconds from 0 to 86400, not -1"},
        {"advance(1e308)", "error: advance needs a number of seconds from 0 to 86400, not 1e+308"},
        {"layout(g)", "error: NSInvalidArgumentException: -[Gadget setNeedsLayout]: unrecognized selector"},
        {"tap(10, 20)", "error: tap needs a device, and this console has none"},
    };
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.source);
        Outcome outcome = runWithGadget(c.source);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err.rfind(c.reported, 0), 0u) << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
}

// The device's functions each make one of the channel's requests: a view is
// touched at the centre of its frame on the screen, a text names a label, and
// what the device refuses is the expression's error.
TEST_F(EvaluatorTest, DeviceFunctionsAreTheChannelsRequests) {
    std::vector<nlohmann::json> asked;
    console::DeviceChannel device{
        [&](const nlohmann::json& request) {
            asked.push_back(request);
            if (request.value("title", "") == "Maybe") return nlohmann::json{{"ok", false}, {"error", "no alert shows a button 'Maybe'"}};
            if (request["request"] == "screenshot") return nlohmann::json{{"ok", true}, {"file", "/tmp/shot.png"}};
            if (request["request"] == "tap" || request["request"] == "swipe")
                return nlohmann::json{{"ok", true}, {"hit", {{"label", "Mail"}}}, {"did", nlohmann::json::array()}, {"time", 1}};
            return nlohmann::json{{"ok", true}};
        },
        [](rt::id view) -> std::optional<std::array<double, 4>> {
            if (rt::send<int>(view, "count"_sel) == 0) return std::nullopt;  // a gadget of no count is off the screen
            return std::array<double, 4>{10, 20, 100, 40};
        }};
    // A touch gives what it landed on and did, as the channel answers it; the rest give nothing.
    const std::string landing = "{\n    did = (\n    );\n    hit = {\n        label = Mail;\n    };\n}\n";
    const struct {
        const char* source;
        nlohmann::json request;
        std::string printed;
    } cases[] = {
        {"tap(12, 34.5)", {{"request", "tap"}, {"x", 12}, {"y", 34.5}}, landing},
        {"tap(g)", {{"request", "tap"}, {"x", 60}, {"y", 40}}, landing},
        {"tap(\"Mail\")", {{"request", "tap"}, {"label", "Mail"}}, landing},
        {"press(g, 0.8)", {{"request", "tap"}, {"duration", 0.8}, {"x", 60}, {"y", 40}}, landing},
        {"swipe({300, 400}, {100, 410}, 0.5)",
         {{"request", "swipe"}, {"x1", 300}, {"y1", 400}, {"x2", 100}, {"y2", 410}, {"duration", 0.5}}, landing},
        {"swipe(g, {100, 410})", {{"request", "swipe"}, {"x1", 60}, {"y1", 40}, {"x2", 100}, {"y2", 410}}, landing},
        {"button(\"side\", 3)", {{"request", "button"}, {"button", "side"}, {"duration", 3}}, ""},
        {"button(\"home\")", {{"request", "button"}, {"button", "home"}}, ""},
        {"alertAction(\"Yes\")", {{"request", "alertAction"}, {"title", "Yes"}}, ""},
        {"battery(50, \"Charging\")", {{"request", "device"}, {"batteryLevel", 50}, {"batteryState", "Charging"}}, ""},
    };
    console::Session session({.device = device});
    ASSERT_TRUE(run(session, "g = [Gadget gadgetWithCount:3]").ok);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        asked.clear();
        Outcome outcome = run(session, c.source);
        EXPECT_TRUE(outcome.ok) << outcome.err;
        EXPECT_EQ(outcome.out, c.printed);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], c.request);
    }
    EXPECT_EQ(run(session, "screenshot(\"shot.png\")").out, "\"/tmp/shot.png\"\n");
    EXPECT_EQ(asked.back(), (nlohmann::json{{"request", "screenshot"}, {"file", "shot.png"}}));

    const Failure refused[] = {
        {"alertAction(\"Maybe\")", "error: no alert shows a button 'Maybe'"},
        {"tap([Gadget gadgetWithCount:0])", "error: tap: an object of class Gadget is not on the screen"},
        {"swipe({1, 2, 3}, {4, 5})", "error: swipe needs a point {x, y}, not a structure of 3 fields"},
        {"swipe(\"Mail\", {4, 5})", "error: swipe goes from a point or view to another"},
        {"press(g, \"long\")", "error: press needs seconds, not the string \"long\""},
        {"button(1)", "error: button needs a string, not 1"},
        {"battery(\"full\", \"Charging\")", "error: battery needs a level from 0 to 100, not the string \"full\""},
    };
    for (const Failure& c : refused) {
        SCOPED_TRACE(c.source);
        Outcome outcome = run(session, c.source);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.err.rfind(c.reported, 0), 0u) << outcome.err;
    }
}

// A value that does not fit is refused before the method runs, so a call
// refused for its third argument leaves the first two unset.
TEST_F(EvaluatorTest, ARefusedCallChangesNothing) {
    console::Session session({});
    ASSERT_TRUE(run(session, "g = [Gadget gadgetWithCount:3]").ok);
    EXPECT_FALSE(run(session, "[g setCount:9 scale:9 enabled:2]").ok);
    EXPECT_EQ(run(session, "@[[g count], [g scale], [g isEnabled]]").out, "(\n    3,\n    1.5,\n    0\n)\n");
    EXPECT_EQ(device::now(), kStart);
}

// Statements before a failure keep their effect, those after it do not run,
// and the session goes on with its variables.
TEST_F(EvaluatorTest, AFailureStopsItsExpressionOnly) {
    console::Session session({});
    ASSERT_TRUE(run(session, "g = [Gadget gadgetWithCount:3]").ok);
    EXPECT_FALSE(run(session, "[g setCount:4]; [g fail]; [g setCount:5]").ok);
    EXPECT_EQ(run(session, "[g count]").out, "4\n");
}

// Live instances of a class and its subclasses, oldest first.
TEST_F(EvaluatorTest, ChooseFindsLiveInstancesInCreationOrder) {
    Ref<> first = send<id>(lookUpClass("Gadget"), "gadgetWithCount:"_sel, 1);
    Ref<Gadget> second = static_cast<Gadget*>(autorelease(send<id>(lookUpClass("SuperGadget"), "new"_sel)));
    second->count = 2;
    Ref<> other = autorelease(send<id>(lookUpClass("Panel"), "new"_sel));
    pool.drain();
    console::Session session({});
    EXPECT_EQ(run(session, "choose(Gadget)").out, "(\n    <Gadget count=1>,\n    <Gadget count=2>\n)\n");
    EXPECT_EQ(run(session, "choose(SuperGadget)").out, "(\n    <Gadget count=2>\n)\n");
    EXPECT_EQ(run(session, "[[choose(Gadget) objectAtIndex:1] count]").out, "2\n");
    second = nullptr;
    EXPECT_EQ(run(session, "[choose(Gadget) count]").out, "1\n");
}

// A class's own methods with their encodings, instance methods first, and the hooked ones marked.
Orig<int()> countOrig;
int hookedCount(id self, SEL cmd) { return countOrig(self, cmd) + 100; }

TEST_F(EvaluatorTest, MethodsListsEncodingsAndHooks) {
    console::Session session({});
    Outcome before = run(session, "methods(Gadget)");
    EXPECT_NE(before.out.find("    \"- count i@:\",\n    \"- setCount: v@:i\","), std::string::npos) << before.out;
    EXPECT_NE(before.out.find("\"- setFrame: v@:{CGRect={CGPoint=dd}{CGSize=dd}}\""), std::string::npos);
    EXPECT_NE(before.out.find("\"+ version q@:\""), std::string::npos);
    EXPECT_LT(before.out.find("- fail"), before.out.find("+ version"));
    EXPECT_EQ(run(session, "methods(SuperGadget)").out, "(\n)\n");

    ASSERT_TRUE(hook(lookUpClass("Gadget"), "count"_sel, hookedCount, countOrig));
    Outcome after = run(session, "methods(Gadget)");
    EXPECT_NE(after.out.find("\"- count i@: (hooked)\""), std::string::npos) << after.out;
    EXPECT_NE(after.out.find("\"- setCount: v@:i\""), std::string::npos);
    // The console calls what a hook installed, as every message does.
    EXPECT_EQ(run(session, "[[Gadget gadgetWithCount:1] count]").out, "101\n");
}

// The clock moves only when asked, and what falls due on the way runs.
TEST_F(EvaluatorTest, AdvanceMovesTheClockAndRunsWhatFallsDue) {
    int fired = 0;
    ns::scheduleAfter(1.0, [&] { ++fired; });
    console::Session session({});
    EXPECT_TRUE(run(session, "[Gadget version]; advance(0.5)").ok);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(device::now(), kStart + 0.5);
    Outcome outcome = run(session, "advance(0.5)");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(device::now(), kStart + 1.0);
}

// A layout pass marks the view and every view under it, then lays out from the top.
TEST_F(EvaluatorTest, LayoutMarksTheTreeThenLaysItOut) {
    auto panel = [](const char* name) {
        auto* p = static_cast<Panel*>(autorelease(send<id>(lookUpClass("Panel"), "new"_sel)));
        p->name = name;
        return p;
    };
    Ref<Panel> top = panel("top");
    Ref<Panel> left = panel("left");
    Ref<Panel> inner = panel("inner");
    Ref<Panel> right = panel("right");
    left->children = ns::makeArray({Ref<>(inner.get())});
    top->children = ns::makeArray({Ref<>(left.get()), Ref<>(right.get())});
    Panel::events.clear();

    console::Session session({});
    Outcome outcome = run(session, "layout([choose(Panel) objectAtIndex:0])");
    EXPECT_TRUE(outcome.ok) << outcome.err;
    EXPECT_EQ(Panel::events,
              (std::vector<std::string>{"mark top", "mark left", "mark inner", "mark right", "layout top"}));
}

// Values in variables outlive the pool of the expression that made them, and
// go when the session does.
TEST_F(EvaluatorTest, VariablesKeepTheirObjectsAliveForTheSession) {
    int before = Gadget::deallocs;
    {
        console::Session session({});
        ASSERT_TRUE(run(session, "kept = [Gadget new]; [kept setCount:8]; [Gadget new]").ok);
        EXPECT_EQ(Gadget::deallocs, before + 1);
        EXPECT_EQ(run(session, "[kept count]").out, "8\n");
    }
    EXPECT_EQ(Gadget::deallocs, before + 2);
}

}  // namespace
