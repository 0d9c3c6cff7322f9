// Layout anchors, constraints, their activation into the nearest common
// ancestor, and the equality solver run by each view's layout pass.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "NSLayoutConstraint.h"
#include "UIView.h"
#include "Values.h"

namespace ui {

using namespace rt;

namespace {

// The class is looked up on the first call and kept, and the lookup is repeated for as long as it
// gives null. An object of another class gives null, which callers use to skip foreign list
// entries.
NSLayoutConstraint* asConstraint(id object) {
    static Class cls = nullptr;
    if (!cls) cls = lookUpClass("NSLayoutConstraint");
    return isKindOf(object, cls) ? static_cast<NSLayoutConstraint*>(object) : nullptr;
}

// Climbs from a until it meets a view that b lies under. For two siblings, a itself fails the test
// and their superview passes. With no b, as for a constant width, the answer is a itself. Null
// means that the two views share no tree.
UIView* nearestCommonAncestor(UIView* a, UIView* b) {
    if (!b) return a;
    for (UIView* x = a; x; x = x->superview)
        if (b->isDescendantOf(x)) return x;
    return nullptr;
}

// A change to a constraint moves the views it places at their superviews' next pass.
void markAffected(NSLayoutConstraint* c) {
    // An item without a superview has nobody above to place it, so it is marked itself. Items that
    // have died read as null and are skipped.
    for (UIView* item : {c->firstItem.get(), c->secondItem.get()})
        if (item) (item->superview ? item->superview : item)->setNeedsLayout();
}

// The constant is left out on purpose: a constraint that differs from another in its constant
// alone counts as the same equation, so hold lets the newer one replace it. The two items are
// compared in order, so the same relation written the other way round does not match.
bool sameEquation(const NSLayoutConstraint* a, const NSLayoutConstraint* b) {
    return a->firstItem.get() == b->firstItem.get() && a->secondItem.get() == b->secondItem.get() &&
           a->firstAttribute == b->firstAttribute && a->secondAttribute == b->secondAttribute &&
           a->relation == b->relation && a->multiplier == b->multiplier && a->priority == b->priority;
}

// Undoes hold: takes the constraint off its holder's list, clears the flag and the holder, then
// asks for layout. An inactive constraint is left as it is, so calling this twice does no harm.
void deactivate(NSLayoutConstraint* c) {
    if (!c->active) return;
    // The holder's list may own the last reference, and the erase below would then free c while
    // its fields are still to be written.
    Ref<NSLayoutConstraint> keep(c);
    // The holder is weak. If it has died, its list went with it and there is just the state of c
    // to clear.
    if (UIView* holder = c->holder.get())
        std::erase_if(holder->constraints, [c](const Ref<NSLayoutConstraint>& k) { return k.get() == c; });
    c->active = false;
    c->holder = nullptr;
    markAffected(c);
}

// Both callers pass a constraint that is inactive at this point, so c cannot end up twice in a
// list. The holder must not be null.
void hold(UIView* holder, NSLayoutConstraint* c) {
    // A newer constraint on the same two anchors at the same priority takes
    // the older one's place, so establishing a set again leaves one set in force.
    std::vector<Ref<NSLayoutConstraint>> older;
    // Matches are gathered first and deactivated afterwards, because deactivate erases from the
    // very list this loop walks. The search covers this holder alone; an equal equation held by
    // another view stays in force.
    for (auto& k : holder->constraints)
        if (k.get() != c && sameEquation(k.get(), c)) older.push_back(k);
    for (auto& k : older) deactivate(k);
    holder->constraints.emplace_back(c);
    c->active = true;
    c->holder = holder;
    markAffected(c);
}

// The table is indexed by the LayoutAttribute values, so its order must follow that enum: 7 gives
// "width". Numbers outside 0 to 10 can arrive through constraintWithItem and give "?".
const char* attributeName(long a) {
    static const char* names[] = {"notAnAttribute", "left", "right", "top", "bottom", "leading", "trailing",
                                  "width", "height", "centerX", "centerY"};
    return a >= 0 && a <= 10 ? names[a] : "?";
}

// A null view prints "nil" in place of a class name, since there is no object to ask for its
// class. Text longer than the buffer is cut off by snprintf.
std::string itemName(UIView* v) {
    char text[96];
    std::snprintf(text, sizeof text, "%s:%p", v ? className(classOf(v)) : "nil", static_cast<void*>(v));
    return text;
}

// Finds the holder from the view tree as it stands now, so both items must already be in one
// hierarchy. A constraint whose first item is gone stays inactive without an error.
void activate(NSLayoutConstraint* c) {
    if (c->active) return;
    UIView* first = c->firstItem.get();
    if (!first) return;
    UIView* holder = nearestCommonAncestor(first, c->secondItem.get());
    // A null holder must not reach hold, which dereferences it.
    if (!holder)
        raise("NSGenericException", "Unable to activate constraint with anchors " + itemName(first) + "." +
                                        attributeName(c->firstAttribute) + " and " + itemName(c->secondItem.get()) +
                                        "." + attributeName(c->secondAttribute) +
                                        " because they have no common ancestor.  Does the constraint or its anchors "
                                        "reference items in different view hierarchies?  That's illegal.");
    hold(holder, c);
}

// ---- the solver --------------------------------------------------------------------

enum class Part { min, max, mid, size };

// Whatever is not listed here counts as vertical, so a new horizontal attribute has to be added or
// its values land on the y axis.
bool horizontal(long a) {
    return a == attributeLeft || a == attributeRight || a == attributeLeading || a == attributeTrailing ||
           a == attributeWidth || a == attributeCenterX;
}

// Leading is treated as left and trailing as right, whatever the writing direction. Width and
// height share the default case, so horizontal has to tell them apart.
Part partOf(long a) {
    switch (a) {
        case attributeLeft: case attributeLeading: case attributeTop: return Part::min;
        case attributeRight: case attributeTrailing: case attributeBottom: return Part::max;
        case attributeCenterX: case attributeCenterY: return Part::mid;
        default: return Part::size;
    }
}

// One axis of a view being placed: any two of edge, far edge, centre and
// length settle the other two.
struct Axis {
    // An empty value is still unknown. Solver::set and the fill steps write one value at a time
    // and call derive after it.
    std::optional<double> min, max, mid, size;

    bool solved() const { return min && max && mid && size; }
    // Returns a reference, so that Solver::set can test the slot and fill it in place.
    std::optional<double>& part(Part p) {
        switch (p) {
            case Part::min: return min;
            case Part::max: return max;
            case Part::mid: return mid;
            default: return size;
        }
    }
    // Fills empty values from known ones and leaves known ones untouched. With size 40 and mid
    // 100, the third line gives min 80 and max 120; with min 10 and max 50, size becomes 40 and
    // the last line makes mid 30. One known value alone changes nothing. The order matters: later
    // lines use what earlier ones found, so one call is enough for any pair.
    void derive() {
        if (size && min && !max) max = *min + *size;
        if (size && max && !min) min = *max - *size;
        if (size && mid && !min) min = *mid - *size / 2, max = *mid + *size / 2;
        if (min && max && !size) size = *max - *min;
        if (min && mid && !size) size = 2 * (*mid - *min), max = *min + *size;
        if (max && mid && !size) size = 2 * (*max - *mid), min = *max - *size;
        if (min && size && !mid) mid = *min + *size / 2;
    }
};

// The current frame is the one found at the start of the pass. It supplies what constraints and
// natural size leave open, and apply compares the result with it.
struct Placement {
    UIView* view;
    CGRect current;
    Axis x, y;
    Axis& axis(long a) { return horizontal(a) ? x : y; }
};

// Reads one attribute off a finished rectangle. With origin x 10 and width 40, trailing is 50 and
// centerX is 30.
double read(CGRect r, long a) {
    bool h = horizontal(a);
    double origin = h ? r.origin.x : r.origin.y, length = h ? r.size.width : r.size.height;
    switch (partOf(a)) {
        case Part::min: return origin;
        case Part::max: return origin + length;
        case Part::mid: return origin + length / 2;
        default: return length;
    }
}

// Climbs to the topmost view, so two views belong to one hierarchy exactly when their roots are
// equal. The argument must not be null.
UIView* rootOf(UIView* v) {
    while (v->superview) v = v->superview;
    return v;
}

// Serves a single layout pass of one superview, called in the order collect, solve, apply. The
// values of the placed views are in the superview's coordinates, as their frames are. It keeps
// bare pointers to views and constraints, so it must not be kept beyond the pass.
class Solver {
public:
    explicit Solver(UIView* superview) : superview_(superview), root_(rootOf(superview)) {}

    // Returns false when no subview is to be placed by constraints, and the pass then ends without
    // gathering anything.
    bool collect() {
        for (auto& sub : superview_->subviews)
            if (!sub->translatesAutoresizingMaskIntoConstraints)
                placements_.push_back({sub.get(), sub->frame(), {}, {}});
        if (placements_.empty()) return false;
        // The index stores addresses of vector elements, so it is built once the vector is
        // complete. A later push_back could move the elements and leave these pointers dangling.
        for (auto& p : placements_) index_[p.view] = &p;
        // A constraint sits at the nearest common ancestor of its items, which may be the
        // superview or any view above it. One with a single item, such as a constant width, sits
        // at that item, hence the second loop over the placed views.
        for (UIView* v = superview_; v; v = v->superview) gather(v);
        for (auto& p : placements_) gather(p.view);
        return true;
    }

    // Each source fills just what the ones before it left open: constraints, then natural sizes,
    // then the current frame. Say A leads at 16 and is naturally 50 wide, and B leads at A's
    // trailing edge plus 8. The first propagate gives A min 16, the natural size makes its max 66,
    // and the propagate after that step puts B at 74.
    void solve() {
        propagate();
        fill([this](Placement& p, Axis& a, bool h) {
            // A length settled by constraints wins over the natural one. A negative natural length
            // means the view has none on that axis, so it stays open for the next step.
            if (a.size) return;
            CGSize natural = naturalSize(p);
            double length = h ? natural.width : natural.height;
            if (length >= 0) a.size = length;
        });
        // After this step the length is known on both axes of each placed view.
        fill([](Placement& p, Axis& a, bool h) {
            if (!a.size) a.size = h ? p.current.size.width : p.current.size.height;
        });
        // With the length known, any position settles the axis. The old origin is used where no
        // edge or centre was found, so all four values exist when solve returns.
        fill([](Placement& p, Axis& a, bool h) {
            if (!a.min && !a.max && !a.mid) a.min = h ? p.current.origin.x : p.current.origin.y;
        });
    }

    // Reads the optionals without a check, which is valid only after solve has filled each axis.
    // Views whose frame comes out unchanged get no setFrame: message.
    void apply() {
        for (auto& p : placements_) {
            CGRect placed = CGRectMake(*p.x.min, *p.y.min, *p.x.size, *p.y.size);
            if (!(placed == p.current)) send(p.view, "setFrame:"_sel, placed);
        }
    }

private:
    // Keeps the active equalities that touch at least one placed view. The order of collection
    // matters: set keeps the first value a slot receives, so of two conflicting constraints the
    // one gathered earlier decides.
    void gather(UIView* holder) {
        for (auto& c : holder->constraints) {
            UIView* first = c->firstItem.get();
            UIView* second = c->secondItem.get();
            if (!c->active || c->relation != 0 || !first) continue;
            if (!index_.count(first) && !(second && index_.count(second))) continue;
            // An item may have moved to another tree while its constraint stayed active. Its
            // position then has no meaning in the superview's coordinates, so the constraint is
            // passed over.
            if (rootOf(first) != root_ || (second && rootOf(second) != root_)) continue;
            if (std::find(constraints_.begin(), constraints_.end(), c.get()) == constraints_.end())
                constraints_.push_back(c.get());
        }
    }

    // A placed view answers with what has been solved so far, possibly nothing yet. Any other view
    // counts as fixed: lengths come from its bounds, and positions are converted into the
    // superview's coordinates so that they compare with the frames being solved.
    std::optional<double> value(UIView* item, long attribute) {
        if (auto it = index_.find(item); it != index_.end()) return it->second->axis(attribute).part(partOf(attribute));
        if (partOf(attribute) == Part::size) return read(item->bounds(), attribute);
        return read(convertRect(item->bounds(), item, superview_), attribute);
    }

    // Returns true only when an empty slot was filled. Views outside this pass are not moved, and
    // a known value is not overwritten. As slots are limited in number, this is also what makes
    // propagate come to an end.
    bool set(UIView* item, long attribute, double v) {
        auto it = index_.find(item);
        if (it == index_.end()) return false;
        Axis& axis = it->second->axis(attribute);
        auto& slot = axis.part(partOf(attribute));
        if (slot) return false;
        slot = v;
        axis.derive();
        return true;
    }

    // Runs each equation in both directions until a whole round adds nothing. If first.width = 2 ×
    // second.width + 10 and the first is known to be 110, the second becomes (110 - 10) / 2 = 50.
    // A missing second item counts as 0, which leaves the constant alone. A zero multiplier cannot
    // be solved backwards and is skipped there.
    void propagate() {
        for (bool progress = true; progress;) {
            progress = false;
            for (NSLayoutConstraint* c : constraints_) {
                UIView* first = c->firstItem.get();
                UIView* second = c->secondItem.get();
                std::optional<double> v2 = second ? value(second, c->secondAttribute) : std::optional<double>(0);
                if (v2 && set(first, c->firstAttribute, c->multiplier * *v2 + c->constant)) progress = true;
                std::optional<double> v1 = value(first, c->firstAttribute);
                if (v1 && second && c->multiplier != 0 &&
                    set(second, c->secondAttribute, (*v1 - c->constant) / c->multiplier))
                    progress = true;
            }
        }
    }

    template <class Step>
    void fill(Step step) {
        // The step visits all unsolved axes before propagate spreads the results, so views linked
        // by a constraint may each receive a value from the same step.
        for (auto& p : placements_) {
            if (!p.x.solved()) step(p, p.x, true), p.x.derive();
            if (!p.y.solved()) step(p, p.y, false), p.y.derive();
        }
        propagate();
    }

    // Asked once for each axis, so the answer is kept to avoid sending intrinsicContentSize twice
    // to one view.
    CGSize naturalSize(Placement& p) {
        auto it = natural_.find(p.view);
        if (it != natural_.end()) return it->second;
        CGSize s = send<CGSize>(p.view, "intrinsicContentSize"_sel);
        natural_[p.view] = s;
        return s;
    }

    UIView* superview_;
    UIView* root_;
    std::vector<Placement> placements_;
    std::unordered_map<UIView*, Placement*> index_;
    std::vector<NSLayoutConstraint*> constraints_;
    std::unordered_map<UIView*, CGSize> natural_;
};

// ---- anchors -----------------------------------------------------------------------

NSLayoutConstraint* makeConstraint(UIView* first, long firstAttribute, UIView* second, long secondAttribute,
                                   double multiplier, double constant) {
    // The new constraint is autoreleased and inactive. It affects layout only after it has been
    // activated or added to a view.
    auto* c = static_cast<NSLayoutConstraint*>(autorelease(allocInstance(lookUpClass("NSLayoutConstraint"))));
    c->firstItem = first;
    c->firstAttribute = firstAttribute;
    c->secondItem = second;
    c->secondAttribute = second ? secondAttribute : attributeNone;
    c->multiplier = multiplier;
    c->constant = constant;
    return c;
}

NSLayoutAnchor* asAnchor(id object) {
    static Class cls = nullptr;
    if (!cls) cls = lookUpClass("NSLayoutAnchor");
    return isKindOf(object, cls) ? static_cast<NSLayoutAnchor*>(object) : nullptr;
}

// If other is not an anchor, the equation has no second item and the attribute equals the constant
// alone.
id equalToAnchorConstant(NSLayoutAnchor* self, SEL, id other, double constant) {
    NSLayoutAnchor* o = asAnchor(other);
    return makeConstraint(self->item, self->attribute, o ? o->item.get() : nullptr, o ? o->attribute : 0, 1, constant);
}
id equalToAnchor(NSLayoutAnchor* self, SEL, id other) { return equalToAnchorConstant(self, nullptr, other, 0); }
id equalToConstant(NSLayoutAnchor* self, SEL, double constant) {
    return makeConstraint(self->item, self->attribute, nullptr, 0, 1, constant);
}
id equalToAnchorMultiplierConstant(NSLayoutAnchor* self, SEL, id other, double multiplier, double constant) {
    NSLayoutAnchor* o = asAnchor(other);
    return makeConstraint(self->item, self->attribute, o ? o->item.get() : nullptr, o ? o->attribute : 0,
                          multiplier, constant);
}
id equalToAnchorMultiplier(NSLayoutAnchor* self, SEL, id other, double multiplier) {
    return equalToAnchorMultiplierConstant(self, nullptr, other, multiplier, 0);
}
id anchorItem(NSLayoutAnchor* self, SEL) { return self->item.get(); }

// Makes a new anchor at each call, so anchors are told apart by item and attribute and not by
// address. The class follows the attribute: width and height give a dimension, the one kind that
// accepts constraintEqualToConstant:. The anchor holds its view weakly.
template <long A>
id anchor(UIView* self, SEL) {
    const char* cls = horizontal(A) ? (A == attributeWidth ? "NSLayoutDimension" : "NSLayoutXAxisAnchor")
                      : A == attributeHeight ? "NSLayoutDimension"
                                             : "NSLayoutYAxisAnchor";
    auto* a = static_cast<NSLayoutAnchor*>(autorelease(allocInstance(lookUpClass(cls))));
    a->item = self;
    a->attribute = A;
    return a;
}

// ---- constraints -----------------------------------------------------------------

bool isActive(NSLayoutConstraint* self, SEL) { return self->active; }
void setActive(NSLayoutConstraint* self, SEL, bool on) { on ? activate(self) : deactivate(self); }
double constant(NSLayoutConstraint* self, SEL) { return self->constant; }
// The constraint keeps its place in the holder's list, and the next pass reads the new constant
// from it. An inactive one affects no view, so no layout is requested.
void setConstant(NSLayoutConstraint* self, SEL, double c) {
    self->constant = c;
    if (self->active) markAffected(self);
}
double multiplier(NSLayoutConstraint* self, SEL) { return self->multiplier; }
id firstItem(NSLayoutConstraint* self, SEL) { return self->firstItem.get(); }
id secondItem(NSLayoutConstraint* self, SEL) { return self->secondItem.get(); }
long firstAttribute(NSLayoutConstraint* self, SEL) { return self->firstAttribute; }
long secondAttribute(NSLayoutConstraint* self, SEL) { return self->secondAttribute; }
long relation(NSLayoutConstraint* self, SEL) { return self->relation; }
float priority(NSLayoutConstraint* self, SEL) { return self->priority; }
// Asks for no layout; the solver does not read the priority. It counts when hold later compares
// this constraint with a newer one.
void setPriority(NSLayoutConstraint* self, SEL, float p) { self->priority = p; }
id identifier(NSLayoutConstraint* self, SEL) { return self->identifier; }
void setIdentifier(NSLayoutConstraint* self, SEL, id i) { self->identifier = i; }

// Builds text such as "UILabel:0x1.leading == UIView:0x2.leading + 16". A multiplier of 1 and a
// constant of 0 are left out. The sign is written apart from the absolute value, so -8 reads "-
// 8".
id constraintDescription(NSLayoutConstraint* self, SEL) {
    char text[64];
    std::snprintf(text, sizeof text, "<NSLayoutConstraint:%p ", static_cast<void*>(self));
    std::string out = text + itemName(self->firstItem.get()) + "." + attributeName(self->firstAttribute) + " == ";
    if (self->secondItem) {
        if (self->multiplier != 1) {
            std::snprintf(text, sizeof text, "%g*", self->multiplier);
            out += text;
        }
        out += itemName(self->secondItem.get()) + "." + attributeName(self->secondAttribute);
        if (self->constant != 0) {
            std::snprintf(text, sizeof text, " %c %g", self->constant < 0 ? '-' : '+', std::fabs(self->constant));
            out += text;
        }
    } else {
        std::snprintf(text, sizeof text, "%g", self->constant);
        out += text;
    }
    return ns::makeString(out + (self->active ? "   (active)>" : ">"));
}

// Anything but an array is ignored, and entries that are not constraints are skipped.
void forEachConstraint(id list, void (*f)(NSLayoutConstraint*)) {
    if (!ns::isArray(list)) return;
    for (auto& item : static_cast<ns::NSArray*>(list)->items)
        if (NSLayoutConstraint* c = asConstraint(item)) f(c);
}
void activateConstraints(id list) { forEachConstraint(list, activate); }
void deactivateConstraints(id list) { forEachConstraint(list, deactivate); }
id constraintWithItem(id first, long firstAttribute, long relation, id second, long secondAttribute,
                      double multiplier, double constant) {
    NSLayoutConstraint* c = makeConstraint(asView(first), firstAttribute, asView(second), secondAttribute,
                                           multiplier, constant);
    // The relation is stored as given, but Solver::gather passes over any value other than 0.
    c->relation = relation;
    return c;
}

// ---- a view's own list ---------------------------------------------------------------

id viewConstraints(UIView* self, SEL) {
    // The caller gets an array of its own, so activating or deactivating constraints while walking
    // it does not disturb the walk.
    std::vector<Ref<>> items(self->constraints.begin(), self->constraints.end());
    return ns::makeArray(std::move(items));
}
// Holds the constraint at this view even if a nearer common ancestor exists, and without the
// hierarchy check that activate makes.
void addConstraint(UIView* self, SEL, id constraint) {
    NSLayoutConstraint* c = asConstraint(constraint);
    if (!c || (c->active && c->holder.get() == self)) return;
    // Takes the constraint off any earlier holder first, so that it stands in one list at a time.
    deactivate(c);
    hold(self, c);
}
void addConstraints(UIView* self, SEL, id list) {
    if (!ns::isArray(list)) return;
    for (auto& item : static_cast<ns::NSArray*>(list)->items) addConstraint(self, nullptr, item);
}
void removeConstraint(UIView* self, SEL, id constraint) {
    NSLayoutConstraint* c = asConstraint(constraint);
    // A constraint held by another view is left in force.
    if (c && c->active && c->holder.get() == self) deactivate(c);
}
void removeConstraints(UIView* self, SEL, id list) {
    if (!ns::isArray(list)) return;
    // The copied references keep the entries alive while they are being removed.
    std::vector<Ref<>> items = static_cast<ns::NSArray*>(list)->items;
    for (auto& item : items) removeConstraint(self, nullptr, item);
}

}  // namespace

// The superview's bounds are read as they stand, so its own frame has to be set before this runs.
void placeConstrainedSubviews(UIView* superview) {
    Solver solver(superview);
    if (!solver.collect()) return;
    solver.solve();
    solver.apply();
}

// Must run while the subtree still has its superview, because the climb starts there. Constraints
// held inside the subtree are not visited and move along with it.
void dropConstraintsLeaving(UIView* subtree) {
    for (UIView* holder = subtree->superview; holder; holder = holder->superview) {
        // Collected before any is deactivated, as deactivate erases from the list being read.
        std::vector<Ref<NSLayoutConstraint>> leaving;
        for (auto& c : holder->constraints) {
            UIView* first = c->firstItem.get();
            UIView* second = c->secondItem.get();
            if ((first && first->isDescendantOf(subtree)) || (second && second->isDescendantOf(subtree)))
                leaving.push_back(c);
        }
        for (auto& c : leaving) deactivate(c);
    }
}

// UIView must be registered before this call, since its class is looked up and extended here.
// NSLayoutAnchor comes before the three classes that name it as their parent.
void registerLayout() {
    ClassDef<NSLayoutAnchor>("NSLayoutAnchor", "NSObject")
        .method<equalToAnchor>("constraintEqualToAnchor:")
        .method<equalToAnchorConstant>("constraintEqualToAnchor:constant:")
        .method<anchorItem>("item");
    ClassDef<NSLayoutAnchor>("NSLayoutXAxisAnchor", "NSLayoutAnchor");
    ClassDef<NSLayoutAnchor>("NSLayoutYAxisAnchor", "NSLayoutAnchor");
    ClassDef<NSLayoutAnchor>("NSLayoutDimension", "NSLayoutAnchor")
        .method<equalToConstant>("constraintEqualToConstant:")
        .method<equalToAnchorMultiplier>("constraintEqualToAnchor:multiplier:")
        .method<equalToAnchorMultiplierConstant>("constraintEqualToAnchor:multiplier:constant:");

    ClassDef<NSLayoutConstraint>("NSLayoutConstraint", "NSObject")
        .classMethod<activateConstraints>("activateConstraints:")
        .classMethod<deactivateConstraints>("deactivateConstraints:")
        .classMethod<constraintWithItem>("constraintWithItem:attribute:relatedBy:toItem:attribute:multiplier:constant:")
        .method<isActive>("isActive")
        .method<isActive>("active")
        .method<setActive>("setActive:")
        .method<constant>("constant")
        .method<setConstant>("setConstant:")
        .method<multiplier>("multiplier")
        .method<firstItem>("firstItem")
        .method<secondItem>("secondItem")
        .method<firstAttribute>("firstAttribute")
        .method<secondAttribute>("secondAttribute")
        .method<relation>("relation")
        .method<priority>("priority")
        .method<setPriority>("setPriority:")
        .method<identifier>("identifier")
        .method<setIdentifier>("setIdentifier:")
        .method<constraintDescription>("description");

    ClassDef<UIView>(lookUpClass("UIView"))
        .method<anchor<attributeLeft>>("leftAnchor")
        .method<anchor<attributeRight>>("rightAnchor")
        .method<anchor<attributeTop>>("topAnchor")
        .method<anchor<attributeBottom>>("bottomAnchor")
        .method<anchor<attributeLeading>>("leadingAnchor")
        .method<anchor<attributeTrailing>>("trailingAnchor")
        .method<anchor<attributeCenterX>>("centerXAnchor")
        .method<anchor<attributeCenterY>>("centerYAnchor")
        .method<anchor<attributeWidth>>("widthAnchor")
        .method<anchor<attributeHeight>>("heightAnchor")
        .method<viewConstraints>("constraints")
        .method<addConstraint>("addConstraint:")
        .method<addConstraints>("addConstraints:")
        .method<removeConstraint>("removeConstraint:")
        .method<removeConstraints>("removeConstraints:");
}

}  // namespace ui
