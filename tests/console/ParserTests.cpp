// The console's language on its own: what each expression parses to, and
// where a malformed one is refused.
#include <gtest/gtest.h>

#include "Syntax.h"

using namespace console;

namespace {

// Checks the parser by table: sources it accepts against the printed form of their tree, and
// sources it refuses against the error's offset and message. The first test runs parse and then
// toString, so a mismatch can come from either one; the second expects a SyntaxError from parse.
// Nothing is evaluated, so names such as SBIconListView need not exist, and the cases share no
// state, so a row can be added alone.
struct Parsed {
    const char* source;
    const char* tree;
};

// Sends nest, keyword parts join into one selector with their arguments in
// order, and each literal keeps its kind (reals always show a fraction).
TEST(ParserTest, ExpressionsParseToTheirTrees) {
    // A tree is an operator and its operands in parentheses, with statements joined by a semicolon
    // and a space. A trailing semicolon adds no statement: "x = 1;" gives (= x 1).
    const Parsed cases[] = {
        {"[SBIconController sharedInstance]", "(send SBIconController sharedInstance)"},
        {"[[choose(SBIconListView) objectAtIndex:0] iconLocation]",
         "(send (send (choose SBIconListView) objectAtIndex: 0) iconLocation)"},
        {"[obj setHidden:YES]", "(send obj setHidden: YES)"},
        {"[o a:1 b:2.5 c:@\"x\" d:nil]", "(send o a:b:c:d: 1 2.5 \"x\" nil)"},
        {"[o a:[p b] c:[q d:e]]", "(send o a:c: (send p b) (send q d: e))"},
        {" [\n\ta   b ] ", "(send a b)"},
        {"x = [o a]; [x b]", "(= x (send o a)); (send x b)"},
        {"x = 1;", "(= x 1)"},
        {"-12", "-12"},
        {"3.0", "3.0"},
        {"1e3", "1000.0"},
        {"-2.5e-1", "-0.25"},
        {"@\"a \\\"q\\\" \\\\ b\"", "\"a \\\"q\\\" \\\\ b\""},
        {"\"plain\"", "\"plain\""},
        {"NO", "NO"},
        {"@[]", "(array)"},
        {"@[1, @[2]]", "(array 1 (array 2))"},
        {"@{@\"k\": 1, @\"j\": @[]}", "(dict \"k\" 1 \"j\" (array))"},
        {"{1, {2, 3.5}}", "(struct 1 (struct 2 3.5))"},
        {"ivar(o, \"_name\")", "(ivar o \"_name\")"},
        {"kvc(o, \"key\")", "(kvc o \"key\")"},
        {"classOf([o a])", "(classOf (send o a))"},
        {"methods(UIView); advance(0.5); layout(v)", "(methods UIView); (advance 0.5); (layout v)"},
    };
    for (const Parsed& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(toString(parse(c.source)), c.tree);
    }
}

// offset counts from 0. Source that ends too soon is faulted at its length, so "[a b" gives 4, but
// an unclosed string is faulted where it opens.
struct Refused {
    const char* source;
    size_t offset;
    const char* message;
};

// Each error points at the first place that does not fit.
TEST(ParserTest, MalformedExpressionsPointAtTheFault) {
    // Each @[ takes two characters, so the 257th, the first past the limit of 256, starts at 256 *
    // 2 = 512.
    static const std::string tooDeep = [] {  // a list nested once more than the parser goes
        std::string s;
        for (int i = 0; i < 257; ++i) s += "@[";
        return s;
    }();
    // With one character per level the 257th bracket sits at offset 256, and the parser must stop
    // there without descending further.
    static const std::string deepSends(100000, '[');  // would take any recursion past the stack's end
    const Refused cases[] = {
        {tooDeep.c_str(), 512, "expressions nest deeper than 256"},
        {deepSends.c_str(), 256, "expressions nest deeper than 256"},
        {"", 0, "expected an expression"},
        {"   ", 3, "expected an expression"},
        {"[a b", 4, "expected ']'"},
        {"[a]", 2, "expected a selector"},
        {"[a b:]", 5, "expected an expression"},
        {"[a b:1 c]", 8, "expected ':'"},
        {"[a b:1 c:]", 9, "expected an expression"},
        {"a b", 2, "expected ';'"},
        {"@\"open", 0, "unterminated string"},
        {"x = @\"bad \\n\"", 10, "unknown escape in string"},
        {"frob(x)", 0, "unknown function frob"},
        {"choose(A, B)", 11, "choose takes 1 argument"},
        {"ivar(o)", 6, "ivar takes 2 arguments"},
        {"tap(1, 2, 3)", 11, "tap takes 1 or 2 arguments"},
        {"swipe(a)", 7, "swipe takes 2 or 3 arguments"},
        {"choose(A B)", 9, "expected ','"},
        {"YES = 1", 0, "cannot assign to YES"},
        {"{}", 1, "a structure needs at least one field"},
        {"@[1, 2", 6, "expected ','"},
        {"@{@\"k\" 1}", 7, "expected ':'"},
        {"12abc", 2, "unexpected 'a' in a number"},
        {"99999999999999999999", 0, "number out of range"},
        {"[a b] # c", 6, "unexpected '#'"},
        {"- 1", 0, "unexpected '-'"},
        {"[a é]", 3, "unexpected character outside a string"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.source);
        try {
            Program program = parse(c.source);
            // Reached only when parse accepts the source; the failure is recorded and the loop
            // goes on to the next case.
            ADD_FAILURE() << "parsed as " << toString(program);
        } catch (const SyntaxError& e) {
            EXPECT_EQ(e.offset(), c.offset);
            // Compares the text; EXPECT_EQ on two C strings would compare their addresses.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
