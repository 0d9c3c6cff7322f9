// Relationships between packages (see Relations.h), read as dpkg reads
// them: "<" and ">" are the old spellings of "<=" and ">=", and a name may
// carry an architecture qualifier (":any"), which a device of one
// architecture has no use for.
#include "Relations.h"

#include <algorithm>
#include <cctype>

#include "Version.h"

namespace sim {

namespace {

// Thrown by the readers below with the text of the fault, and caught within this file:
// relationsFault turns it into a message and relationsOf into an empty list, so it never reaches a
// caller.
struct Refused {
    std::string why;
};

// Strips spaces, tabs and newlines, so a value folded over several lines reads like one on a
// single line. The result is a view into the text passed in and lives no longer than that text.
std::string_view trimmed(std::string_view text) {
    size_t start = text.find_first_not_of(" \t\n");
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(" \t\n") - start + 1);
}

// Gives at least one part, even for an empty text, and keeps the empty ones: "a,,b" gives "a", ""
// and "b", and "a," ends with "". The callers rely on that to refuse stray separators rather than
// skip them.
std::vector<std::string_view> splitOn(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        size_t end = text.find(separator, start);
        parts.push_back(trimmed(text.substr(start, end == std::string_view::npos ? end : end - start)));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Lower case only, spelled out by range so that the locale has no say in it.
bool isNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// After this, satisfies has only five operators to tell apart, and a relation is printed in its
// new spelling.
std::string canonicalOp(std::string_view op) {
    if (op == "<") return "<=";
    if (op == ">") return ">=";
    return std::string(op);
}

// Reads one alternative from left to right, cutting off what it has read. "foo:any (>= 1.0)" gives
// the name "foo", drops ":any", and leaves "(>= 1.0)" for the operator and the version. A bare
// name returns early with op and version empty, which satisfies takes as any version.
Relation readRelation(std::string_view text) {
    Relation relation;
    size_t end = 0;
    while (end < text.size() && isNameChar(text[end])) ++end;
    relation.name = std::string(text.substr(0, end));
    if (!isPackageName(relation.name)) throw Refused{"'" + printable(text) + "' does not begin with a package name"};
    text.remove_prefix(end);
    // The qualifier is checked to be there but not kept, so "foo:any" and "foo" become the same
    // relation.
    if (text.starts_with(':')) {
        size_t qualifier = 1;
        while (qualifier < text.size() && isNameChar(text[qualifier])) ++qualifier;
        if (qualifier == 1) throw Refused{"'" + relation.name + ":' has no architecture after its colon"};
        text.remove_prefix(qualifier);
    }
    text = trimmed(text);
    if (text.empty()) return relation;
    // A lone "(" fails here too, as its last character is not ")". What passes therefore has at
    // least two characters, and the size less two below cannot wrap around.
    if (text.front() != '(' || text.back() != ')')
        throw Refused{"'" + printable(text) + "' after " + relation.name + " is not a version relation in brackets"};
    text = trimmed(text.substr(1, text.size() - 2));
    // Takes the whole run of operator characters before looking it up, so "=>" or "<<=" is refused
    // instead of being read as a shorter operator with a strange version behind it. With no
    // operator at all, as in "(1.0)", the run is empty and is refused as well.
    size_t opLength = 0;
    while (opLength < text.size() && (text[opLength] == '<' || text[opLength] == '=' || text[opLength] == '>')) ++opLength;
    std::string_view op = text.substr(0, opLength);
    static const char* const kOps[] = {"<<", "<=", "=", ">=", ">>", "<", ">"};
    if (std::none_of(std::begin(kOps), std::end(kOps), [&](const char* known) { return op == known; }))
        throw Refused{"the relation to " + relation.name + " has no operator of << <= = >= >>"};
    relation.op = canonicalOp(op);
    relation.version = std::string(trimmed(text.substr(opLength)));
    // Checked here so that satisfies only ever hands compareVersions a relation version that is
    // well formed.
    if (std::string fault = versionFault(relation.version); !fault.empty())
        throw Refused{"the relation to " + relation.name + ": " + fault};
    return relation;
}

std::vector<Alternatives> readRelations(std::string_view field, std::string_view value) {
    bool groups = field == "Depends" || field == "Pre-Depends";
    std::vector<Alternatives> out;
    // An empty value means no relations. Without this test splitOn would give one empty part, and
    // the loop would refuse it.
    if (trimmed(value).empty()) return out;
    for (std::string_view item : splitOn(value, ',')) {
        if (item.empty()) throw Refused{"an entry of the list is empty"};
        Alternatives group;
        for (std::string_view alternative : splitOn(item, '|')) {
            if (alternative.empty()) throw Refused{"an alternative is empty"};
            group.push_back(readRelation(alternative));
        }
        if (group.size() > 1 && !groups) throw Refused{"alternatives ('|') are not allowed here"};
        // The group has an entry to look at, since splitOn gives at least one part and an empty
        // one was refused above. A bare name has an empty op and passes.
        if (field == "Provides" && !group.front().op.empty() && group.front().op != "=")
            throw Refused{"a package provides only an exact version (=), not " + group.front().op};
        out.push_back(std::move(group));
    }
    return out;
}

// The order is that of version against the relation's: for "<< 2.0", version 1.9 gives a negative
// order and is met. The last return stands for ">>", the one operator left once canonicalOp has
// replaced the old spellings.
bool satisfies(const std::string& version, const Relation& relation) {
    if (relation.op.empty()) return true;
    int order = compareVersions(version, relation.version);
    if (relation.op == "<<") return order < 0;
    if (relation.op == "<=") return order <= 0;
    if (relation.op == "=") return order == 0;
    if (relation.op == ">=") return order >= 0;
    return order > 0;
}

}  // namespace

bool isPackageName(std::string_view name) {
    return name.size() >= 2 && std::isalnum(static_cast<unsigned char>(name.front())) &&
           std::all_of(name.begin(), name.end(), isNameChar);
}

// Runs the same reader as relationsOf and discards the result, so a value that passes here is one
// relationsOf can read in full.
std::string relationsFault(std::string_view field, std::string_view value) {
    try {
        readRelations(field, value);
        return "";
    } catch (const Refused& r) {
        return "its " + std::string(field) + " field: " + r.why;
    }
}

std::vector<Alternatives> relationsOf(const Stanza& stanza, std::string_view field) {
    try {
        return readRelations(field, fieldOf(stanza, field));
    } catch (const Refused&) {
        // One bad entry loses the whole field, including the entries before it, because the list
        // under construction goes with the exception.
        return {};  // refused when the package was read; a hand-edited status gets no relations from it
    }
}

std::string relationText(const Relation& relation) {
    return relation.op.empty() ? relation.name : relation.name + " (" + relation.op + " " + relation.version + ")";
}

std::string alternativesText(const Alternatives& group) {
    std::string text;
    for (const Relation& r : group) text += (text.empty() ? "" : " | ") + relationText(r);
    return text;
}

std::vector<Candidate> candidatesFrom(const std::vector<Stanza>& stanzas) {
    std::vector<Candidate> out;
    for (const Stanza& s : stanzas) {
        Candidate c{fieldOf(s, "Package"), fieldOf(s, "Version"), {}};
        // Taking the front loses nothing: readRelations refuses alternatives in Provides, so each
        // group holds exactly one relation.
        for (const Alternatives& group : relationsOf(s, "Provides")) c.provides.push_back(group.front());
        out.push_back(std::move(c));
    }
    return out;
}

// The order of the candidates decides which one is found when several would do. The pointer goes
// into the caller's vector and is good only until that vector changes.
const Candidate* meeting(const std::vector<Candidate>& candidates, const Relation& relation, std::string_view exclude) {
    for (const Candidate& c : candidates) {
        // Passes over the excluded package altogether, so what it provides does not count either.
        if (c.name == exclude) continue;
        if (c.name == relation.name && satisfies(c.version, relation)) return &c;
        // The provided version is what is tested, not the package's own: a package at 5.0 that
        // provides "mail (= 1.0)" does not meet "mail (>= 2.0)". A bare "mail" in Provides meets
        // only a relation without a version.
        for (const Relation& provided : c.provides)
            if (provided.name == relation.name &&
                (relation.op.empty() || (!provided.version.empty() && satisfies(provided.version, relation))))
                return &c;
    }
    return nullptr;
}

// Does not test the group itself, so it is for one that meeting has already failed to satisfy. It
// names the first alternative present by its own name, as in "a (>= 2), but a 1.0 is installed"; a
// package that merely provides the name is not mentioned.
std::string unmetText(const std::vector<Candidate>& candidates, const Alternatives& group) {
    for (const Relation& r : group)
        for (const Candidate& c : candidates)
            if (c.name == r.name) return alternativesText(group) + ", but " + c.name + " " + c.version + " is installed";
    return alternativesText(group) + (group.size() > 1 ? ", none of which is installed" : ", which is not installed");
}

}  // namespace sim
