// CALayer, CAShapeLayer and UIBezierPath.
#include "CALayer.h"

#include <algorithm>
#include <cstdio>

#include "Values.h"

namespace ui {

using namespace rt;

// ---- paths -------------------------------------------------------------------

namespace {

// Used by quarter() for both control points, as the fraction of the way from an end point to the
// corner.
constexpr double kappa = 0.5522847498;  // control-point distance of a quarter circle

// Adds a quarter of an ellipse as one cubic curve. From (0,0) by corner (10,0) to (10,10) the
// control points are about (5.52,0) and (10,4.48). `from` shapes the first control point but is
// not itself added, so the path's current point must already be there.
void quarter(PathData& p, CGPoint from, CGPoint corner, CGPoint to) {
    CGPoint c1{from.x + (corner.x - from.x) * kappa, from.y + (corner.y - from.y) * kappa};
    CGPoint c2{to.x + (corner.x - to.x) * kappa, to.y + (corner.y - to.y) * kappa};
    p.curveTo(c1, c2, to);
}

}  // namespace

// Measures the stored points, control points included, so for a curve that stays short of its
// control points the box is larger than the drawn shape.
CGRect PathData::bounds() const {
    if (elements.empty()) return CGRectZero;
    // The extremes start crossed, far beyond real coordinates, so the first point replaces all
    // four.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const Element& e : elements) {
        // A curve fills three points, a move or line one, a close none. Reading the zeroed rest of
        // the array would stretch the box to (0,0).
        int n = e.op == Op::curve ? 3 : e.op == Op::close ? 0 : 1;
        for (int i = 0; i < n; ++i) {
            minX = std::min(minX, e.points[i].x);
            minY = std::min(minY, e.points[i].y);
            maxX = std::max(maxX, e.points[i].x);
            maxY = std::max(maxY, e.points[i].y);
        }
    }
    // A path of nothing but close elements leaves the extremes crossed, and the size below would
    // come out hugely negative.
    if (minX > maxX) return CGRectZero;
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

PathData PathData::rect(CGRect r) {
    PathData p;
    p.moveTo({r.origin.x, r.origin.y});
    p.lineTo({CGRectGetMaxX(r), r.origin.y});
    p.lineTo({CGRectGetMaxX(r), CGRectGetMaxY(r)});
    p.lineTo({r.origin.x, CGRectGetMaxY(r)});
    p.close();
    return p;
}

// The mask has a bit per corner: 1 top left, 2 top right, 4 bottom left, 8 bottom right. With y
// growing downwards the outline runs clockwise, starting where the top left curve ends.
PathData PathData::roundedRect(CGRect r, unsigned long corners, CGSize radii) {
    // Held to half a side, so that neighbouring curves meet in the middle at most and do not
    // cross. For 100 by 40 with radii of 30, rx stays 30 and ry becomes 20.
    double rx = std::clamp(radii.width, 0.0, r.size.width / 2);
    double ry = std::clamp(radii.height, 0.0, r.size.height / 2);
    // A corner not in the mask gets a zero radius: the lines below then run right to its point and
    // its curve is skipped.
    auto radius = [&](unsigned long corner) { return corners & corner ? CGSize{rx, ry} : CGSize{0, 0}; };
    CGSize tl = radius(1), tr = radius(2), bl = radius(4), br = radius(8);
    double x0 = r.origin.x, y0 = r.origin.y, x1 = CGRectGetMaxX(r), y1 = CGRectGetMaxY(r);
    PathData p;
    p.moveTo({x0 + tl.width, y0});
    p.lineTo({x1 - tr.width, y0});
    if (tr.width > 0) quarter(p, {x1 - tr.width, y0}, {x1, y0}, {x1, y0 + tr.height});
    p.lineTo({x1, y1 - br.height});
    if (br.width > 0) quarter(p, {x1, y1 - br.height}, {x1, y1}, {x1 - br.width, y1});
    p.lineTo({x0 + bl.width, y1});
    if (bl.width > 0) quarter(p, {x0 + bl.width, y1}, {x0, y1}, {x0, y1 - bl.height});
    p.lineTo({x0, y0 + tl.height});
    if (tl.width > 0) quarter(p, {x0, y0 + tl.height}, {x0, y0}, {x0 + tl.width, y0});
    p.close();
    return p;
}

// Goes from the top middle through the right, bottom and left middles, with the rectangle's
// corners shaping the curves. Each quarter begins where the path last ended, as quarter() needs.
PathData PathData::oval(CGRect r) {
    double x0 = r.origin.x, y0 = r.origin.y, x1 = CGRectGetMaxX(r), y1 = CGRectGetMaxY(r);
    double mx = CGRectGetMidX(r), my = CGRectGetMidY(r);
    PathData p;
    p.moveTo({mx, y0});
    quarter(p, {mx, y0}, {x1, y0}, {x1, my});
    quarter(p, {x1, my}, {x1, y1}, {mx, y1});
    quarter(p, {mx, y1}, {x0, y1}, {x0, my});
    quarter(p, {x0, my}, {x0, y0}, {mx, y0});
    p.close();
    return p;
}

// ---- CALayer -------------------------------------------------------------------

CALayer::~CALayer() {
    // A sublayer may outlive this layer if something else holds it, and its superlayer is a plain
    // pointer that would dangle.
    for (auto& sub : sublayers) sub->superlayer = nullptr;
}

// Worked out from position, anchor and size, not stored. Position (50,50), anchor (0.5,0.5) and
// size 20 by 10 give an origin of (40,45). The transform plays no part.
CGRect CALayer::frame() const {
    return CGRectMake(position.x - anchorPoint.x * bounds.size.width, position.y - anchorPoint.y * bounds.size.height,
                      bounds.size.width, bounds.size.height);
}

// The inverse of frame(): position moves so that the anchor keeps its fraction of the new
// rectangle. The bounds origin, where a scroll view keeps its offset, stays as it was.
void CALayer::setFrame(CGRect f) {
    bounds.size = f.size;
    position = {f.origin.x + anchorPoint.x * f.size.width, f.origin.y + anchorPoint.y * f.size.height};
}

void CALayer::addSublayer(CALayer* layer, size_t index) {
    // Held first, because the old parent's list may own the last reference, and removal would free
    // the layer before it is inserted here.
    Ref<CALayer> keep(layer);
    layer->removeFromSuperlayer();
    // Limited after the removal, since a move within the same parent shortens the list: with three
    // sublayers and index 3, two remain and the index becomes 2, the end.
    index = std::min(index, sublayers.size());
    sublayers.insert(sublayers.begin() + long(index), keep);
    layer->superlayer = this;
}

void CALayer::removeFromSuperlayer() {
    if (!superlayer) return;
    // Erasing from the parent's list may drop the last reference; this one keeps the object alive
    // for the write to superlayer that follows.
    Ref<CALayer> keep(this);
    std::erase_if(superlayer->sublayers, [this](const Ref<CALayer>& l) { return l.get() == this; });
    superlayer = nullptr;
}

// Checked cast for objects that arrive by message. The class is looked up on first use and kept.
CALayer* asLayer(id object) {
    static Class cls = nullptr;
    if (!cls) cls = lookUpClass("CALayer");
    return isKindOf(object, cls) ? static_cast<CALayer*>(object) : nullptr;
}

namespace {

// Sends `new` to the receiving class, so `layer` on CAShapeLayer makes a shape layer. The owned
// result is handed to the autorelease pool.
id layerFactory(ClassObject* self, SEL) { return autorelease(send<id>(self, "new"_sel)); }

CGRect layerFrame(CALayer* self, SEL) { return self->frame(); }
void setLayerFrame(CALayer* self, SEL, CGRect f) { self->setFrame(f); }
CGRect layerBounds(CALayer* self, SEL) { return self->bounds; }
// Position is left alone, so a new size grows or shrinks the layer about its anchor point.
void setLayerBounds(CALayer* self, SEL, CGRect b) { self->bounds = b; }
CGPoint layerPosition(CALayer* self, SEL) { return self->position; }
void setLayerPosition(CALayer* self, SEL, CGPoint p) { self->position = p; }
CGPoint layerAnchor(CALayer* self, SEL) { return self->anchorPoint; }
// Position stays, so the frame moves: for a 20 by 10 layer at (50,50), going from anchor (0.5,0.5)
// to (0,0) shifts the origin from (40,45) to (50,50).
void setLayerAnchor(CALayer* self, SEL, CGPoint p) { self->anchorPoint = p; }
float layerOpacity(CALayer* self, SEL) { return float(self->opacity); }
void setLayerOpacity(CALayer* self, SEL, float o) { self->opacity = o; }
bool layerHidden(CALayer* self, SEL) { return self->hidden; }
void setLayerHidden(CALayer* self, SEL, bool h) { self->hidden = h; }
double cornerRadius(CALayer* self, SEL) { return self->cornerRadius; }
void setCornerRadius(CALayer* self, SEL, double r) { self->cornerRadius = r; }
bool masksToBounds(CALayer* self, SEL) { return self->masksToBounds; }
void setMasksToBounds(CALayer* self, SEL, bool m) { self->masksToBounds = m; }
id layerMask(CALayer* self, SEL) { return self->mask; }
// An object that is not a layer becomes null here, which takes the present mask off.
void setLayerMask(CALayer* self, SEL, id mask) { self->mask = asLayer(mask); }
CATransform3D layerTransform(CALayer* self, SEL) { return self->transform; }
void setLayerTransform(CALayer* self, SEL, CATransform3D t) { self->transform = t; }
CATransform3D sublayerTransform(CALayer* self, SEL) { return self->sublayerTransform; }
void setSublayerTransform(CALayer* self, SEL, CATransform3D t) { self->sublayerTransform = t; }
id compositingFilter(CALayer* self, SEL) { return self->compositingFilter; }
void setCompositingFilter(CALayer* self, SEL, id f) { self->compositingFilter = f; }
bool allowsGroupBlending(CALayer* self, SEL) { return self->allowsGroupBlending; }
void setAllowsGroupBlending(CALayer* self, SEL, bool b) { self->allowsGroupBlending = b; }
bool allowsGroupOpacity(CALayer* self, SEL) { return self->allowsGroupOpacity; }
void setAllowsGroupOpacity(CALayer* self, SEL, bool b) { self->allowsGroupOpacity = b; }
// Builds a new array, so a caller can add or remove layers while going through it.
id sublayers(CALayer* self, SEL) {
    std::vector<Ref<>> items(self->sublayers.begin(), self->sublayers.end());
    return ns::makeArray(std::move(items));
}
id superlayer(CALayer* self, SEL) { return self->superlayer; }
void addSublayer(CALayer* self, SEL, id layer) {
    // The present size asks for the end; the member function lowers it if the layer was already in
    // this list.
    if (CALayer* l = asLayer(layer)) self->addSublayer(l, self->sublayers.size());
}
void insertSublayer(CALayer* self, SEL, id layer, unsigned int index) {
    if (CALayer* l = asLayer(layer)) self->addSublayer(l, index);
}
void removeFromSuperlayer(CALayer* self, SEL) { self->removeFromSuperlayer(); }
id layerDelegate(CALayer* self, SEL) { return self->view.target(); }
id layerDescription(CALayer* self, SEL) {
    char text[128];
    std::snprintf(text, sizeof text, "<%s: %p>", className(classOf(self)), static_cast<void*>(self));
    return ns::makeString(text);
}

// hasPath tells a layer with no path, which answers null, from one with an empty path. The pointer
// leads into the layer itself, so it lives no longer than the layer and a later setPath: changes
// what it shows.
CGPathRef shapePath(CAShapeLayer* self, SEL) { return self->hasPath ? &self->path : nullptr; }
void setShapePath(CAShapeLayer* self, SEL, CGPathRef path) {
    self->hasPath = path != nullptr;
    // Copied, so points added to the source path afterwards do not reach the layer until its path
    // is set again.
    self->path = path ? *asPathData(path) : PathData{};
}

// ---- UIBezierPath ----------------------------------------------------------------

id pathWith(PathData data) {
    // The class is named outright, so the class methods below give a plain UIBezierPath even when
    // sent to a subclass.
    auto* p = static_cast<UIBezierPath*>(autorelease(allocInstance(lookUpClass("UIBezierPath"))));
    p->path = std::move(data);
    return p;
}

id bezierPath() { return pathWith({}); }
id pathWithRect(CGRect r) { return pathWith(PathData::rect(r)); }
id pathWithOval(CGRect r) { return pathWith(PathData::oval(r)); }
// 15 is 1 + 2 + 4 + 8, the four corner bits of roundedRect.
id pathWithRoundedRect(CGRect r, double radius) { return pathWith(PathData::roundedRect(r, 15, {radius, radius})); }
id pathWithRoundedCorners(CGRect r, unsigned long corners, CGSize radii) {
    return pathWith(PathData::roundedRect(r, corners, radii));
}
void moveToPoint(UIBezierPath* self, SEL, CGPoint p) { self->path.moveTo(p); }
void addLineToPoint(UIBezierPath* self, SEL, CGPoint p) { self->path.lineTo(p); }
// The message gives the end point first, while curveTo takes it last.
void addCurve(UIBezierPath* self, SEL, CGPoint p, CGPoint c1, CGPoint c2) { self->path.curveTo(c1, c2, p); }
void closePath(UIBezierPath* self, SEL) { self->path.close(); }
// Points at the live path, not a copy: later additions show through it, and it is valid while the
// bezier path object lives.
CGPathRef pathCGPath(UIBezierPath* self, SEL) { return &self->path; }
CGRect pathBounds(UIBezierPath* self, SEL) { return self->path.bounds(); }
bool pathIsEmpty(UIBezierPath* self, SEL) { return self->path.elements.empty(); }

}  // namespace

void registerLayers() {
    ClassDef<CALayer>("CALayer", "NSObject")
        .classMethod<layerFactory>("layer")
        .method<layerFrame>("frame")
        .method<setLayerFrame>("setFrame:")
        .method<layerBounds>("bounds")
        .method<setLayerBounds>("setBounds:")
        .method<layerPosition>("position")
        .method<setLayerPosition>("setPosition:")
        .method<layerAnchor>("anchorPoint")
        .method<setLayerAnchor>("setAnchorPoint:")
        .method<layerOpacity>("opacity")
        .method<setLayerOpacity>("setOpacity:")
        .method<layerHidden>("isHidden")
        .method<setLayerHidden>("setHidden:")
        .method<cornerRadius>("cornerRadius")
        .method<setCornerRadius>("setCornerRadius:")
        .method<masksToBounds>("masksToBounds")
        .method<setMasksToBounds>("setMasksToBounds:")
        .method<layerMask>("mask")
        .method<setLayerMask>("setMask:")
        .method<layerTransform>("transform")
        .method<setLayerTransform>("setTransform:")
        .method<sublayerTransform>("sublayerTransform")
        .method<setSublayerTransform>("setSublayerTransform:")
        .method<compositingFilter>("compositingFilter")
        .method<setCompositingFilter>("setCompositingFilter:")
        .method<allowsGroupBlending>("allowsGroupBlending")
        .method<setAllowsGroupBlending>("setAllowsGroupBlending:")
        .method<allowsGroupOpacity>("allowsGroupOpacity")
        .method<setAllowsGroupOpacity>("setAllowsGroupOpacity:")
        .method<sublayers>("sublayers")
        .method<superlayer>("superlayer")
        .method<addSublayer>("addSublayer:")
        .method<insertSublayer>("insertSublayer:atIndex:")
        .method<removeFromSuperlayer>("removeFromSuperlayer")
        .method<layerDelegate>("delegate")
        .method<layerDescription>("description");

    // Lists the path alone; frame, mask and the rest come from CALayer, which is registered above.
    ClassDef<CAShapeLayer>("CAShapeLayer", "CALayer")
        .method<shapePath>("path")
        .method<setShapePath>("setPath:");

    ClassDef<UIBezierPath>("UIBezierPath", "NSObject")
        .classMethod<bezierPath>("bezierPath")
        .classMethod<pathWithRect>("bezierPathWithRect:")
        .classMethod<pathWithOval>("bezierPathWithOvalInRect:")
        .classMethod<pathWithRoundedRect>("bezierPathWithRoundedRect:cornerRadius:")
        .classMethod<pathWithRoundedCorners>("bezierPathWithRoundedRect:byRoundingCorners:cornerRadii:")
        .method<moveToPoint>("moveToPoint:")
        .method<addLineToPoint>("addLineToPoint:")
        .method<addCurve>("addCurveToPoint:controlPoint1:controlPoint2:")
        .method<closePath>("closePath")
        .method<pathCGPath>("CGPath")
        .method<pathBounds>("bounds")
        .method<pathIsEmpty>("isEmpty");
}

}  // namespace ui
