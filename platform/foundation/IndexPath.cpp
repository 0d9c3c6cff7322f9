// Foundation's index paths (see IndexPath.h).
#include "IndexPath.h"

#include <cstdio>

#include "FoundationParts.h"

namespace ns {

using namespace rt;

namespace {

// Backs NSIndexPath with a vector of indexes that makeIndexPath fills and the methods here only
// read. registerIndexPaths has to run before makeIndexPath, which finds the class by name and
// allocates from it. Equality and hash both work on the whole vector, in order, so equal paths
// hash alike.
Class cls(const char* name) { return lookUpClass(name); }

id indexPathWithIndex(unsigned long index) { return makeIndexPath({index}); }
unsigned long pathLength(IndexPath* self, SEL) { return self->indexes.size(); }
unsigned long indexAtPosition(IndexPath* self, SEL, unsigned long i) {
    return i < self->indexes.size() ? self->indexes[i] : ~0ul;  // NSNotFound
}
bool pathIsEqual(IndexPath* self, SEL, id other) {
    return isKindOf(other, cls("NSIndexPath")) && static_cast<IndexPath*>(other)->indexes == self->indexes;
}
unsigned long pathHash(IndexPath* self, SEL) {
    unsigned long h = 0;
    // Order counts: {1, 2} gives 1 * 31 + 2 = 33, {2, 1} gives 63. Overflow just wraps, the type
    // being unsigned.
    for (unsigned long i : self->indexes) h = h * 31 + i;
    return h;
}
id pathCopy(IndexPath* self, SEL, id) { return retain(self); }  // immutable: its own copy, owned by the asker
id pathDescription(IndexPath* self, SEL) {
    char head[64];
    std::snprintf(head, sizeof head, "<NSIndexPath: %p> {length = %zu, path = ", static_cast<void*>(self),
                  self->indexes.size());
    std::string text = head;
    // The separator goes before each index but the first, so {1, 2} ends as "path = 1 - 2}".
    for (size_t i = 0; i < self->indexes.size(); ++i) text += (i ? " - " : "") + std::to_string(self->indexes[i]);
    return ns::makeString(text + "}");
}

}  // namespace

id makeIndexPath(std::vector<unsigned long> indexes) {
    auto* p = static_cast<IndexPath*>(autorelease(allocInstance(cls("NSIndexPath"))));
    p->indexes = std::move(indexes);
    return p;
}

void registerIndexPaths() {
    // A second call leaves the class as it is.
    if (lookUpClass("NSIndexPath")) return;
    ClassDef<IndexPath>("NSIndexPath", "NSObject")
        .classMethod<indexPathWithIndex>("indexPathWithIndex:")
        .method<pathLength>("length")
        .method<indexAtPosition>("indexAtPosition:")
        .method<pathIsEqual>("isEqual:")
        .method<pathHash>("hash")
        .method<pathCopy>("copyWithZone:")
        .method<pathDescription>("description");
}

}  // namespace ns
