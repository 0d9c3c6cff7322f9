// What relationships ask of a device (see Dependencies.h).
#include "Dependencies.h"

#include <algorithm>
#include <functional>

#include "PackageDatabase.h"
#include "Relations.h"

namespace sim {

namespace {

// Works out install order and relationship problems from package stanzas. installOrder walks the
// batch depth first along its dependencies. installProblems and removalProblems build the set of
// packages held before and after the change, turn both into candidates, and test dependencies
// against them; clashes adds the conflicts and breaks for one batch package at a time. The
// caller's status and batch are only read, and the answers are indexes, names or text.
std::vector<Alternatives> dependenciesOf(const Stanza& stanza) {
    std::vector<Alternatives> groups = relationsOf(stanza, "Pre-Depends");
    for (Alternatives& group : relationsOf(stanza, "Depends")) groups.push_back(std::move(group));
    return groups;
}

std::vector<Stanza> installedOnly(const std::vector<Stanza>& status) {
    std::vector<Stanza> out;
    for (const Stanza& s : status)
        if (packageState(s) == "installed") out.push_back(s);
    return out;
}

// One alternative is enough. An empty group is met by nothing, as any_of over no elements is
// false.
bool metBy(const std::vector<Candidate>& candidates, const Alternatives& group) {
    return std::any_of(group.begin(), group.end(), [&](const Relation& r) { return meeting(candidates, r) != nullptr; });
}

std::string versioned(const Candidate& c) { return c.name + " (" + c.version + ")"; }

// The conflicts and breaks between one package of the batch and every other
// package the device would then hold, both ways.
void clashes(const Stanza& package, size_t index, const std::vector<Stanza>& after, std::vector<RelationProblem>& problems) {
    std::string name = fieldOf(package, "Package");
    // A list of one, so that the other package's relations can be tested against this package
    // alone.
    std::vector<Candidate> self = candidatesFrom({package});
    for (const Stanza& other : after) {
        std::string otherName = fieldOf(other, "Package");
        // A package is not tested against itself, nor against another stanza of the same name. A
        // clash between two batch packages is found from both sides, once under each index.
        if (otherName == name) continue;
        std::vector<Candidate> them = candidatesFrom({other});
        for (const char* field : {"Conflicts", "Breaks"}) {
            const char* verb = field[0] == 'C' ? " conflicts with " : " breaks ";
            for (const Alternatives& group : relationsOf(package, field))
                if (meeting(them, group.front())) problems.push_back({index, name + verb + versioned(them.front()), false});
            for (const Alternatives& group : relationsOf(other, field))
                if (meeting(self, group.front()))
                    problems.push_back({index, versioned(them.front()) + verb + name + " " + self.front().version, false});
        }
    }
}

// The package of the batch that takes away what the group was met by.
size_t culprit(const std::vector<Stanza>& batch, const Alternatives& group) {
    // Goes by package name alone and falls back to the first package when no name matches. Index 0
    // exists where this is called, since an empty batch leaves no dependency newly unmet.
    for (size_t i = 0; i < batch.size(); ++i)
        for (const Relation& r : group)
            if (fieldOf(batch[i], "Package") == r.name) return i;
    return 0;
}

}  // namespace

std::vector<size_t> installOrder(const std::vector<Stanza>& batch) {
    // place turns a candidate's position into a batch index by pointer arithmetic, which holds
    // only while candidatesFrom gives one candidate per stanza, in order.
    std::vector<Candidate> candidates = candidatesFrom(batch);
    std::vector<int> mark(batch.size(), 0);  // 0 not seen, 1 on the way, 2 placed
    std::vector<size_t> order;
    std::function<void(size_t)> place = [&](size_t i) {
        // This return also breaks cycles. If package 0 depends on 1 and 1 on 0, place(0) marks
        // itself and calls place(1), whose call back to 0 returns at once; the order is 1, 0.
        if (mark[i]) return;
        mark[i] = 1;
        // Each alternative the batch can meet is placed first, not just the first one that would
        // do.
        for (const Alternatives& group : dependenciesOf(batch[i]))
            for (const Relation& r : group)
                if (const Candidate* c = meeting(candidates, r, fieldOf(batch[i], "Package")))
                    place(size_t(c - candidates.data()));
        mark[i] = 2;
        order.push_back(i);
    };
    for (size_t i = 0; i < batch.size(); ++i) place(i);
    return order;
}

std::vector<RelationProblem> installProblems(const std::vector<Stanza>& status, const std::vector<Stanza>& batch) {
    std::vector<Stanza> before = installedOnly(status), after;
    auto inBatch = [&](const std::string& name) {
        return std::any_of(batch.begin(), batch.end(), [&](const Stanza& b) { return fieldOf(b, "Package") == name; });
    };
    // Installed packages with a name in the batch are left out, as the batch's own stanza takes
    // their place; keeping both would let an old version still meet a dependency.
    for (const Stanza& s : before)
        if (!inBatch(fieldOf(s, "Package"))) after.push_back(s);
    after.insert(after.end(), batch.begin(), batch.end());
    std::vector<Candidate> was = candidatesFrom(before), will = candidatesFrom(after);

    std::vector<RelationProblem> problems;
    for (size_t i = 0; i < batch.size(); ++i) {
        std::string name = fieldOf(batch[i], "Package");
        // Tested against the device as it will be, so packages of one batch can meet each other's
        // dependencies.
        for (const Alternatives& group : dependenciesOf(batch[i]))
            if (!metBy(will, group)) problems.push_back({i, name + " depends on " + unmetText(will, group), true});
        clashes(batch[i], i, after, problems);
    }
    // For packages that stay, only a dependency met before and unmet after counts; one that was
    // already unmet does not block the batch.
    for (const Stanza& s : after) {
        std::string name = fieldOf(s, "Package");
        if (inBatch(name)) continue;
        for (const Alternatives& group : dependenciesOf(s))
            if (metBy(was, group) && !metBy(will, group))
                problems.push_back({culprit(batch, group), name + " depends on " + unmetText(will, group), true});
    }
    return problems;
}

std::vector<std::string> removalProblems(const std::vector<Stanza>& status, const std::string& name) {
    std::vector<Stanza> before = installedOnly(status), after;
    // When name is not installed nothing is dropped, both sets are equal and no problem is found.
    for (const Stanza& s : before)
        if (fieldOf(s, "Package") != name) after.push_back(s);
    std::vector<Candidate> was = candidatesFrom(before), will = candidatesFrom(after);
    std::vector<std::string> problems;
    for (const Stanza& s : after)
        for (const Alternatives& group : dependenciesOf(s))
            if (metBy(was, group) && !metBy(will, group))
                problems.push_back(fieldOf(s, "Package") + " depends on " + alternativesText(group));
    return problems;
}

std::vector<std::string> replacedBy(const Stanza& package, const std::vector<Stanza>& status) {
    std::vector<Candidate> installed = candidatesFrom(installedOnly(status));
    std::vector<std::string> names;
    // The name must match directly, and the candidate is then tested in a list of its own, so the
    // version that decides is that package's and not another's.
    for (const Alternatives& group : relationsOf(package, "Replaces"))
        for (const Candidate& c : installed)
            if (c.name == group.front().name && meeting({c}, group.front())) names.push_back(c.name);
    return names;
}

}  // namespace sim
