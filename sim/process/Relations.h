// Relationships between packages as a control file gives them: Depends and
// Pre-Depends (groups of alternatives, each a name with an optional version
// relation), Conflicts, Breaks and Replaces (names with optional relations),
// and Provides (names, each with an optional exact version). A relation is
// met by a package of that name whose version satisfies it, or by one that
// provides the name: an unversioned Provides meets only an unversioned
// relation, a versioned one is held to the relation like a real package.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Control.h"

namespace sim {

struct Relation {
    std::string name;
    std::string op;  // "", "<<", "<=", "=", ">=" or ">>"
    std::string version;
};
using Alternatives = std::vector<Relation>;  // any one of them meets the group

// Why a relationship field's value cannot be read, in one line, or "".
std::string relationsFault(std::string_view field, std::string_view value);

// A field of the stanza read as groups (only Depends and Pre-Depends have
// groups of more than one); a field already checked by relationsFault.
std::vector<Alternatives> relationsOf(const Stanza& stanza, std::string_view field);

// "name", "name (>= 1.0)", "a | b (<< 2)".
std::string relationText(const Relation& relation);
std::string alternativesText(const Alternatives& group);

// A package the device has, or one an install is about to give it.
struct Candidate {
    std::string name, version;
    std::vector<Relation> provides;
};
std::vector<Candidate> candidatesFrom(const std::vector<Stanza>& stanzas);

// The first candidate (other than the one named exclude) that meets the
// relation, or nullptr.
const Candidate* meeting(const std::vector<Candidate>& candidates, const Relation& relation, std::string_view exclude = "");

// Why the group is not met among the candidates: "which is not installed",
// "but 1.0 is installed".
std::string unmetText(const std::vector<Candidate>& candidates, const Alternatives& group);

bool isPackageName(std::string_view name);

}  // namespace sim
