// Sessions, one-shot evaluation and the line-by-line console (see Console.h).
#include "Console.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "Printer.h"
#include "Session.h"

namespace console {

namespace {

// The source line holding the error, then a caret under its place with the
// message. Tabs are kept in the padding and UTF-8 continuation bytes are not
// counted, so the caret lines up under the character.
void showSyntaxError(std::string_view source, const SyntaxError& error, std::ostream& err) {
    // An error at the end of input has an offset equal to the source's size. The search for the
    // line's start looks only before the offset, so a newline at the offset still belongs to the
    // line it ends.
    size_t offset = std::min(error.offset(), source.size());
    size_t start = source.substr(0, offset).rfind('\n');
    start = start == std::string_view::npos ? 0 : start + 1;
    size_t end = std::min(source.find('\n', offset), source.size());
    std::string pad;
    for (size_t i = start; i < offset; ++i) {
        char c = source[i];
        // "é" is two bytes, 0xC3 and 0xA9; the second is skipped, so the pair adds one space.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
        pad += c == '\t' ? '\t' : ' ';
    }
    err << source.substr(start, end - start) << '\n' << pad << "^ " << error.what() << '\n';
}

// Taken by value because newlines are replaced in it, which keeps each failure on one line.
void showFailure(std::string what, std::ostream& err) {
    std::replace(what.begin(), what.end(), '\n', ' ');
    err << "error: " << what << '\n';
}

bool isBlank(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

}  // namespace

// The whole source is parsed before any of it runs, so a syntax error in the last statement means
// the first has no effect either.
bool Session::evaluate(std::string_view source, std::ostream& out, std::ostream& err) {
    Program program;
    try {
        program = parse(source);
    } catch (const SyntaxError& e) {
        showSyntaxError(source, e, err);
        return false;
    }
    // Opened outside the try block, so it spans the run, the printing and the handlers.
    rt::AutoreleasePool pool;
    try {
        // Printing is inside the try too, so an exception raised while describing a value is
        // reported like any other.
        show(evaluator_.run(program), out);
        return true;
    } catch (const rt::Exception& e) {
        showFailure(e.name() + ": " + e.reason(), err);
    } catch (const std::exception& e) {
        showFailure(e.what(), err);
    }
    return false;
}

void Session::show(const Value& value, std::ostream& out) const {
    if (options_.json) {
        // Nothing still prints a JSON value here, while text mode prints no line for it. The
        // replace handler substitutes invalid UTF-8 instead of throwing.
        out << json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        return;
    }
    if (value.kind != Value::Kind::nothing) out << text(value) << '\n';
}

int evaluateAll(const std::vector<std::string>& expressions, const Options& options, std::ostream& out,
                std::ostream& err) {
    Session session(options);
    int status = 0;
    for (const std::string& expression : expressions)
        if (!session.evaluate(expression, out, err)) status = 1;
    return status;
}

int runConsole(std::istream& in, std::ostream& out, std::ostream& err, bool interactive, const Options& options) {
    Session session(options);
    std::string line;
    for (;;) {
        if (interactive) out << "ard# " << std::flush;
        if (!std::getline(in, line)) break;
        // Blank lines are skipped because the parser refuses an empty program. A failed line does
        // not end the loop or change the exit status.
        if (!isBlank(line)) session.evaluate(line, out, err);
        out.flush();
    }
    if (interactive) out << '\n';
    return 0;
}

}  // namespace console
