// Small classes made for the runtime tests: a base with two subclasses, so
// that inherited methods, siblings and class methods can all be exercised.
#pragma once

#include <string>

#include "ClassDef.h"

namespace fixtures {

using namespace rt;

struct Shape : Object {
    int sides = 0;
    double scale = 1.0;
    Ref<> tag;
    Object* weakOwner = nullptr;
    static inline int deallocs = 0;
    ~Shape() override { ++deallocs; }

    int sideCount() { return sides; }
    void setSides(int n) { sides = n; }
    double scaled(double x) { return x * scale; }
    long combine(long a, bool twice, double b) { return twice ? 2 * (a + long(b)) : a + long(b); }
    id tagObject() { return tag.get(); }
    static const char* kind() { return "shape"; }
};

struct Square : Shape {};
struct Triangle : Shape {};

// Defines Shape, Square and Triangle once per process.
inline void defineShapes() {
    if (lookUpClass("Shape")) return;
    ClassDef<Shape>("Shape", "NSObject")
        .method<&Shape::sideCount>("sides")
        .method<&Shape::setSides>("setSides:")
        .method<&Shape::scaled>("scaled:")
        .method<&Shape::combine>("combine:twice:plus:")
        .method<&Shape::tagObject>("tag")
        .classMethod<&Shape::kind>("kind")
        .ivar<&Shape::sides>("_sides")
        .ivar<&Shape::tag>("_tag");
    ClassDef<Square>("Square", "Shape");
    ClassDef<Triangle>("Triangle", "Shape");
}

inline id make(const char* cls) { return autorelease(send<id>(lookUpClass(cls), "new")); }

}  // namespace fixtures
