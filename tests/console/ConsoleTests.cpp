// The console as the command line uses it: one run over several expressions
// with its exit status, the line-by-line console, the JSON form, and how a
// syntax error is shown.
#include <nlohmann/json.hpp>

#include "ConsoleTest.h"

using namespace console_tests;

namespace {

struct Printed {
    int status;
    std::string out;
    std::string err;
};

Printed evaluate(const std::vector<std::string>& expressions, bool json = false) {
    std::ostringstream out, err;
    int status = console::evaluateAll(expressions, {json}, out, err);
    return {status, out.str(), err.str()};
}

class ConsoleRunTest : public ConsoleTest {};

// Variables carry from one expression to the next; each result is one line.
TEST_F(ConsoleRunTest, EvaluatesEachExpressionInTurn) {
    Printed p = evaluate({"x = [Gadget gadgetWithCount:2]", "[x setCount:3]", "[x count]", "[x frame]"});
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.out, "<Gadget count=2>\n3\n{1, 2, 30, 40}\n");
    EXPECT_EQ(p.err, "");
}

// A failure is reported and the run goes on; the status says something failed.
TEST_F(ConsoleRunTest, KeepsGoingAfterAFailureAndExitsWithOne) {
    Printed p = evaluate({"[Gadget version]", "[Gadget frob]", "[Gadget version", "[Gadget version]"});
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.out, "7\n7\n");
    EXPECT_EQ(p.err.rfind("error: NSInvalidArgumentException: +[Gadget frob]: unrecognized selector", 0), 0u) << p.err;
}

struct Caret {
    const char* source;
    const char* shown;
};

// The line holding the fault, then a caret under its character with the message.
TEST_F(ConsoleRunTest, SyntaxErrorsShowACaretUnderTheFault) {
    const Caret cases[] = {
        {"[Gadget version", "[Gadget version\n               ^ expected ']'\n"},
        {"[Gadget\n  setCount:]", "  setCount:]\n           ^ expected an expression\n"},
        {"\t[g a:@\"é\" b:#]", "\t[g a:@\"é\" b:#]\n\t            ^ unexpected '#'\n"},
    };
    for (const Caret& c : cases) {
        SCOPED_TRACE(c.source);
        Printed p = evaluate({c.source});
        EXPECT_EQ(p.status, 1);
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err, c.shown);
    }
}

// One JSON value per expression: numbers, strings, Booleans, null, arrays,
// dictionaries as objects, structures as arrays of numbers, other objects by
// class and address.
TEST_F(ConsoleRunTest, JsonGivesOneValuePerExpression) {
    Printed p = evaluate({"g = [Gadget gadgetWithCount:2]", "[Gadget defaultFrame]", "[g setCount:5]",
                          "@{@\"a\": @[YES, 1.5, @\"s\", -3], @\"b\": @{}}", "nil", "[g frob]", "classOf(g)",
                          "{1, {2.5, 3}}"},
                         true);
    EXPECT_EQ(p.status, 1);
    std::istringstream lines(p.out);
    std::vector<nlohmann::json> values;
    for (std::string line; std::getline(lines, line);) values.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(values.size(), 7u) << p.out;
    EXPECT_EQ(values[0]["class"], "Gadget");
    std::string address = values[0]["address"];
    EXPECT_EQ(address.rfind("0x", 0), 0u);
    EXPECT_EQ(values[1], nlohmann::json::parse("[0.0, 0.0, 390.0, 844.0]"));
    EXPECT_EQ(values[2], nullptr);
    EXPECT_EQ(values[3], nlohmann::json::parse(R"({"a": [true, 1.5, "s", -3], "b": {}})"));
    EXPECT_TRUE(values[3]["a"][3].is_number_integer());
    EXPECT_EQ(values[4], nullptr);
    EXPECT_EQ(values[5]["class"], "Gadget");
    EXPECT_EQ(values[6], nlohmann::json::parse("[1, 2.5, 3]"));
}

// Without a terminal: no prompt, results only; blank lines are skipped and
// variables last across lines.
TEST_F(ConsoleRunTest, ConsoleReadsLineByLine) {
    std::istringstream in("x = [Gadget gadgetWithCount:4]\n\n[x frob]\n[x count]\n");
    std::ostringstream out, err;
    EXPECT_EQ(console::runConsole(in, out, err, false, {}), 0);
    EXPECT_EQ(out.str(), "<Gadget count=4>\n4\n");
    std::string reported = err.str();
    EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 1) << reported;
}

// At a terminal each line is asked for with the prompt.
TEST_F(ConsoleRunTest, InteractiveConsolePrompts) {
    std::istringstream in("[Gadget version]\n\n");
    std::ostringstream out, err;
    EXPECT_EQ(console::runConsole(in, out, err, true, {}), 0);
    EXPECT_EQ(out.str(), "ard# 7\nard# ard# \n");
}

}  // namespace
