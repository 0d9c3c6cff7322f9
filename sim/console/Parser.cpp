// The console's tokenizer and recursive-descent parser (see Syntax.h), and the
// printed form of the tree.
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

#include "Printer.h"
#include "Syntax.h"

namespace console {

namespace {

// offset is the byte position in the source where the token starts, which syntax errors report.
// integer and real are meaningful only for the kind of the same name.
struct Token {
    enum class Kind { identifier, integer, real, string, punctuation, end };
    Kind kind = Kind::end;
    size_t offset = 0;
    std::string text;  // the identifier, the string's contents, or the punctuation itself
    long long integer = 0;
    double real = 0;

    // The kind is checked as well, because a string literal "[" has the same text as the
    // punctuation.
    bool is(std::string_view punctuation) const { return kind == Kind::punctuation && text == punctuation; }
};

// The character tests take an unsigned char, since passing a negative char to the cctype functions
// is undefined.
bool isIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Cuts the source into tokens in one pass, with at_ on the first unread byte. The source is only
// viewed and must outlive the tokenizer, while the tokens own copies of their text.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view source) : source_(source) {}

    // The list ends with an end token even for blank input. The parser relies on this: it is never
    // empty, and running out of input has a position to report.
    std::vector<Token> tokens() {
        std::vector<Token> out;
        for (;;) {
            skipSpace();
            // next() expects a character to be there, so the end is tested after the spaces are
            // skipped.
            if (at_ == source_.size()) break;
            out.push_back(next());
        }
        out.push_back(Token{Token::Kind::end, source_.size(), "", 0, 0});
        return out;
    }

private:
    void skipSpace() {
        while (at_ < source_.size() && std::isspace(static_cast<unsigned char>(source_[at_]))) ++at_;
    }

    // Past the end this gives '\0', which is no letter, digit or mark, so the scanning loops stop
    // there without a bounds check of their own.
    char peek(size_t ahead = 0) const { return at_ + ahead < source_.size() ? source_[at_ + ahead] : '\0'; }

    Token next() {
        char c = peek();
        if (isIdentifierStart(c)) return identifier();
        // A minus belongs to the number only when a digit follows directly: -5 is one token, while
        // "- 5" is an unexpected '-'.
        if (isDigit(c) || (c == '-' && isDigit(peek(1)))) return number();
        if (c == '"') return string(at_, at_ + 1);
        if (c == '@' && peek(1) == '"') return string(at_, at_ + 2);
        // @[ and @{ are single tokens, so the parser tells an array from a message and a
        // dictionary from a structure by one token.
        if (c == '@' && (peek(1) == '[' || peek(1) == '{')) return punctuation(2);
        if (std::string_view("[](){},:;=").find(c) != std::string_view::npos) return punctuation(1);
        // A byte from 0x80 up may be part of a longer UTF-8 character, so it is not quoted in the
        // message alone.
        if (static_cast<unsigned char>(c) >= 0x80) throw SyntaxError(at_, "unexpected character outside a string");
        throw SyntaxError(at_, std::string("unexpected '") + c + "'");
    }

    Token identifier() {
        size_t start = at_;
        while (isIdentifierPart(peek())) ++at_;
        return Token{Token::Kind::identifier, start, std::string(source_.substr(start, at_ - start)), 0, 0};
    }

    Token number() {
        size_t start = at_;
        if (peek() == '-') ++at_;
        while (isDigit(peek())) ++at_;
        bool real = false;
        // A point counts only with a digit after it. "2." gives the integer 2, and the point is
        // then refused as an unexpected character.
        if (peek() == '.' && isDigit(peek(1))) {
            real = true;
            for (++at_; isDigit(peek()); ++at_) {}
        }
        if ((peek() == 'e' || peek() == 'E') &&
            (isDigit(peek(1)) || ((peek(1) == '-' || peek(1) == '+') && isDigit(peek(2))))) {
            real = true;
            // Skips the e and the sign or first digit after it, both already checked. 1e5 is
            // therefore a real although its value is whole.
            at_ += 2;
            while (isDigit(peek())) ++at_;
        }
        // Stops 12abc from being read as a number followed by a name. An e without digits, as in
        // 1e, is also refused here.
        if (isIdentifierPart(peek())) throw SyntaxError(at_, std::string("unexpected '") + peek() + "' in a number");
        const char* first = source_.data() + start;
        const char* last = source_.data() + at_;
        Token token{real ? Token::Kind::real : Token::Kind::integer, start, "", 0, 0};
        auto [end, error] = real ? std::from_chars(first, last, token.real)
                                 : std::from_chars(first, last, token.integer);
        // from_chars reports overflow instead of wrapping, so 9223372036854775808, one past the
        // largest long long, is an error.
        if (error != std::errc() || end != last) throw SyntaxError(start, "number out of range");
        return token;
    }

    // A string literal, "text" or @"text", with \" and \\ as its only escapes.
    Token string(size_t start, size_t contents) {
        Token token{Token::Kind::string, start, "", 0, 0};
        for (at_ = contents;; ++at_) {
            // Reported at the opening quote, since the end of the source would not show which
            // string was left open.
            if (at_ == source_.size()) throw SyntaxError(start, "unterminated string");
            char c = source_[at_];
            if (c == '"') break;
            if (c == '\\') {
                // A backslash at the very end of the source sees '\0' here and is refused as an
                // unknown escape.
                char escaped = peek(1);
                if (escaped != '"' && escaped != '\\') throw SyntaxError(at_, "unknown escape in string");
                c = escaped;
                // Steps onto the escaped character, and the loop's own step then passes it, so an
                // escaped quote does not end the string.
                ++at_;
            }
            token.text += c;
        }
        ++at_;
        return token;
    }

    Token punctuation(size_t length) {
        Token token{Token::Kind::punctuation, at_, std::string(source_.substr(at_, length)), 0, 0};
        at_ += length;
        return token;
    }

    std::string_view source_;
    size_t at_ = 0;
};

// fewest and most are both inclusive, and the parser enforces them, so callBuiltin can index its
// arguments without counting them.
struct BuiltinSpelling {
    const char* name;
    Builtin builtin;
    size_t fewest, most;  // arguments
};

// The single table for names, argument counts and printing. The array size must equal the number
// of rows, as a spare element would have a null name for findBuiltin to compare.
constexpr std::array<BuiltinSpelling, 16> builtins{{
    {"choose", Builtin::choose, 1, 1},
    {"ivar", Builtin::ivar, 2, 2},
    {"kvc", Builtin::kvc, 2, 2},
    {"classOf", Builtin::classOf, 1, 1},
    {"methods", Builtin::methods, 1, 1},
    {"advance", Builtin::advance, 1, 1},
    {"layout", Builtin::layout, 1, 1},
    {"tap", Builtin::tap, 1, 2},
    {"press", Builtin::press, 2, 2},
    {"swipe", Builtin::swipe, 2, 3},
    {"button", Builtin::button, 1, 2},
    {"alertAction", Builtin::alertAction, 1, 1},
    {"screenshot", Builtin::screenshot, 1, 1},
    {"battery", Builtin::battery, 2, 2},
    {"type", Builtin::type, 1, 1},
    {"key", Builtin::key, 1, 1},
}};

const BuiltinSpelling* findBuiltin(std::string_view name) {
    for (const BuiltinSpelling& b : builtins)
        if (name == b.name) return &b;
    return nullptr;
}

// word() reads these as literals, so a variable with such a name could be assigned but not read
// back.
bool isReservedWord(std::string_view name) { return name == "YES" || name == "NO" || name == "nil"; }

constexpr int kMaxNesting = 256;

// Recursive descent with one token of lookahead. Each method starts with current() on the first
// token of its construct and leaves it on the token after the last.
class Parser {
public:
    // The whole source is tokenized first, so a bad character near the end is reported before a
    // grammar error near the start.
    explicit Parser(std::string_view source) : tokens_(Tokenizer(source).tokens()) {}

    Program program() {
        Program statements;
        if (current().kind == Token::Kind::end) fail("expected an expression");
        while (current().kind != Token::Kind::end) {
            statements.push_back(statement());
            // One semicolon may end the program: "a;" is accepted, but "a;;" fails because the
            // second one is no expression.
            if (current().kind == Token::Kind::end) break;
            expect(";");
        }
        return statements;
    }

private:
    const Token& current() const { return tokens_[at_]; }
    // Clamped to the end token, so looking ahead from the last token stays in range.
    const Token& following() const { return tokens_[std::min(at_ + 1, tokens_.size() - 1)]; }
    // Does not move past the end token, which keeps current() valid. The reference stays good
    // after the step because tokens_ does not change during parsing.
    const Token& take() { return tokens_[at_ < tokens_.size() - 1 ? at_++ : at_]; }

    // The error points at the current token, so taking a token before calling this moves the
    // reported position.
    [[noreturn]] void fail(const std::string& message) const { throw SyntaxError(current().offset, message); }

    void expect(std::string_view punctuation) {
        if (!current().is(punctuation)) fail("expected '" + std::string(punctuation) + "'");
        take();
    }

    Node statement() {
        // Assignment is recognized only here, so it cannot be nested in an expression. A
        // function's name may be assigned, since it means the function only when "(" follows.
        if (current().kind == Token::Kind::identifier && following().is("=")) {
            if (isReservedWord(current().text)) fail("cannot assign to " + current().text);
            Node node = make(Node::Kind::assignment);
            node.text = take().text;
            // Drops the "=" found by the lookahead above.
            take();
            node.children.push_back(expression());
            return node;
        }
        return expression();
    }

    // Takes the position of the current token, so it has to be called before that token is taken.
    Node make(Node::Kind kind) const {
        Node node;
        node.kind = kind;
        node.offset = current().offset;
        return node;
    }

    // Every level of nesting goes through here, so one count bounds how deep
    // the parser, the evaluator and the printer ever recurse.
    Node expression() {
        // 256 expressions may be open at once, and the next is refused. A throw leaves depth_
        // raised, which does no harm as parse() uses each Parser for one source.
        if (depth_ >= kMaxNesting) fail("expressions nest deeper than " + std::to_string(kMaxNesting));
        ++depth_;
        Node node = term();
        --depth_;
        return node;
    }

    Node term() {
        const Token& token = current();
        switch (token.kind) {
            case Token::Kind::integer: {
                Node node = make(Node::Kind::integer);
                node.integer = take().integer;
                return node;
            }
            case Token::Kind::real: {
                Node node = make(Node::Kind::real);
                node.real = take().real;
                return node;
            }
            case Token::Kind::string: {
                Node node = make(Node::Kind::string);
                node.text = take().text;
                return node;
            }
            case Token::Kind::identifier: return word();
            case Token::Kind::punctuation:
                if (token.is("[")) return send();
                if (token.is("@[")) return list(Node::Kind::array, "]");
                if (token.is("{")) return list(Node::Kind::structure, "}");
                if (token.is("@{")) return dictionary();
                break;
            case Token::Kind::end: break;
        }
        // Reached for the end of input and for marks that start nothing, such as ")". fail does
        // not return, so no node is needed here.
        fail("expected an expression");
    }

    // YES, NO, nil, a function call or a name.
    Node word() {
        if (current().text == "YES" || current().text == "NO") {
            Node node = make(Node::Kind::boolean);
            node.boolean = take().text == "YES";
            return node;
        }
        if (current().text == "nil") {
            Node node = make(Node::Kind::nil);
            take();
            return node;
        }
        if (following().is("(")) return call();
        Node node = make(Node::Kind::name);
        node.text = take().text;
        return node;
    }

    Node call() {
        const BuiltinSpelling* spelling = findBuiltin(current().text);
        // A name followed by "(" must be in the table. The check comes before any take, so the
        // error points at the name.
        if (!spelling) fail("unknown function " + current().text);
        Node node = make(Node::Kind::call);
        node.builtin = spelling->builtin;
        take();
        take();
        while (!current().is(")")) {
            // A comma is required before each argument but the first. After a trailing comma, as
            // in choose(a,), expression() meets ")" and fails.
            if (!node.children.empty()) expect(",");
            node.children.push_back(expression());
        }
        size_t given = node.children.size();
        // Checked before ")" is taken, so the error points at it. For tap() the text reads "tap
        // takes 1 or 2 arguments".
        if (given < spelling->fewest || given > spelling->most)
            fail(std::string(spelling->name) + " takes " + std::to_string(spelling->fewest) +
                 (spelling->most == spelling->fewest ? "" : " or " + std::to_string(spelling->most)) +
                 (spelling->most == 1 ? " argument" : " arguments"));
        take();
        return node;
    }

    // [receiver selector] or [receiver key:argument key:argument ...]
    Node send() {
        Node node = make(Node::Kind::send);
        take();
        node.children.push_back(expression());
        if (current().kind != Token::Kind::identifier) fail("expected a selector");
        // Without a colon after the first word, the selector takes no argument and the bracket
        // must close at once.
        if (!following().is(":")) {
            node.text = take().text;
            expect("]");
            return node;
        }
        while (current().kind == Token::Kind::identifier) {
            if (!following().is(":")) {
                // Moves past the word first, so the error points to where the colon should have
                // been.
                take();
                fail("expected ':'");
            }
            // The selector grows piece by piece: [v moveTo:1 by:2] gives the text "moveTo:by:" and
            // the children v, 1, 2, with the receiver always first.
            node.text += take().text + ":";
            take();
            node.children.push_back(expression());
        }
        expect("]");
        return node;
    }

    // Items separated by commas up to the closing mark; arrays may be empty, structures may not.
    Node list(Node::Kind kind, std::string_view close) {
        Node node = make(kind);
        take();
        while (!current().is(close)) {
            if (!node.children.empty()) expect(",");
            node.children.push_back(expression());
        }
        // The closing mark is still current here, so the error points at it.
        if (kind == Node::Kind::structure && node.children.empty()) fail("a structure needs at least one field");
        take();
        return node;
    }

    // Children alternate key, value, key, value, so their number is even and the pair n starts at
    // 2n. An empty @{} is accepted.
    Node dictionary() {
        Node node = make(Node::Kind::dictionary);
        take();
        while (!current().is("}")) {
            if (!node.children.empty()) expect(",");
            node.children.push_back(expression());
            expect(":");
            node.children.push_back(expression());
        }
        take();
        return node;
    }

    std::vector<Token> tokens_;
    size_t at_ = 0;
    int depth_ = 0;  // expressions open around the current one
};


// Reals always show a fraction or an exponent, so they never read as integers.
std::string realText(double value) {
    // to_chars writes the shortest text that reads back as the same double, which fits easily in
    // 64 characters.
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    std::string out(text, result.ptr);
    // 2 becomes "2.0", while 0.5 and 1e+30 stay as they are. Infinity and NaN have neither mark
    // but must not get a ".0".
    if (std::isfinite(value) && out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

// from skips children the head already shows. With no items left the result is just the head, such
// as (array).
std::string joined(const char* head, const std::vector<Node>& items, size_t from = 0) {
    std::string out = std::string("(") + head;
    for (size_t i = from; i < items.size(); ++i) out += " " + toString(items[i]);
    return out + ")";
}

}  // namespace

Program parse(std::string_view source) { return Parser(source).program(); }

const char* builtinName(Builtin builtin) {
    for (const BuiltinSpelling& b : builtins)
        if (b.builtin == builtin) return b.name;
    // Only for a value that has no row in the table.
    return "?";
}

std::string toString(const Node& node) {
    switch (node.kind) {
        case Node::Kind::integer: return std::to_string(node.integer);
        case Node::Kind::real: return realText(node.real);
        case Node::Kind::string: return quoted(node.text);
        case Node::Kind::boolean: return node.boolean ? "YES" : "NO";
        case Node::Kind::nil: return "nil";
        case Node::Kind::array: return joined("array", node.children);
        case Node::Kind::dictionary: return joined("dict", node.children);
        case Node::Kind::structure: return joined("struct", node.children);
        case Node::Kind::name: return node.text;
        case Node::Kind::assignment: return "(= " + node.text + " " + toString(node.children[0]) + ")";
        case Node::Kind::send:
            // The receiver is printed in the head, so the list starts at child 1: [v moveTo:1
            // by:2] becomes (send v moveTo:by: 1 2).
            return joined(("send " + toString(node.children[0]) + " " + node.text).c_str(), node.children, 1);
        case Node::Kind::call: return joined(builtinName(node.builtin), node.children);
    }
    return "?";
}

// Statements are joined by "; " in source order, and an empty program gives an empty string.
std::string toString(const Program& program) {
    std::string out;
    for (const Node& statement : program) out += (out.empty() ? "" : "; ") + toString(statement);
    return out;
}

}  // namespace console
