// What the relationships of packages ask of a device: the order a batch of
// packages installs in, and what stands in the way of installing a batch or
// removing a package (an unmet dependency, which may be forced; a conflict
// or a break, which may not).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Control.h"

namespace sim {

// Each package after those of the batch it depends on, otherwise in the
// order given (a cycle is broken where it closes); indexes into batch.
std::vector<size_t> installOrder(const std::vector<Stanza>& batch);

struct RelationProblem {
    size_t package;   // the batch's package it concerns
    std::string text;  // "com.x depends on a, which is not installed"
    bool dependency;   // an unmet dependency, rather than a conflict or a break
};

// What stands in the way of the batch going onto a device whose status
// stanzas are given (installed packages count; configuration files do not):
// each package's own dependencies, conflicts and breaks, those of the
// installed packages against it, and the dependencies of installed packages
// it would leave unmet.
std::vector<RelationProblem> installProblems(const std::vector<Stanza>& status, const std::vector<Stanza>& batch);

// The dependencies of installed packages that removing name leaves unmet.
std::vector<std::string> removalProblems(const std::vector<Stanza>& status, const std::string& name);

// The installed packages whose files this one may take over: those its
// Replaces names, at a version the relation allows.
std::vector<std::string> replacedBy(const Stanza& package, const std::vector<Stanza>& status);

}  // namespace sim
