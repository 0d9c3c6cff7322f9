// Core Animation's layers and the paths they are cut with. A view's geometry
// lives in its layer (frame, bounds, centre, hidden, alpha), as on the device.
#pragma once

#include <vector>

#include "ClassDef.h"
#include "Geometry.h"
#include "WeakRef.h"

namespace ui {

struct UIView;

// The elements of a path, in points.
struct PathData : CGPath {
    enum class Op { move, line, curve, close };
    struct Element {
        Op op;
        CGPoint points[3];
    };
    std::vector<Element> elements;

    PathData() = default;

    void moveTo(CGPoint p) { elements.push_back({Op::move, {p}}); }
    void lineTo(CGPoint p) { elements.push_back({Op::line, {p}}); }
    void curveTo(CGPoint c1, CGPoint c2, CGPoint p) { elements.push_back({Op::curve, {c1, c2, p}}); }
    void close() { elements.push_back({Op::close, {}}); }
    CGRect bounds() const;

    static PathData rect(CGRect r);
    static PathData roundedRect(CGRect r, unsigned long corners, CGSize radii);
    static PathData oval(CGRect r);
};

inline const PathData* asPathData(CGPathRef path) { return static_cast<const PathData*>(path); }

struct CALayer : rt::Object {
    CGRect bounds{};
    CGPoint position{};
    CGPoint anchorPoint{0.5, 0.5};
    double opacity = 1;
    bool hidden = false;
    double cornerRadius = 0;
    bool masksToBounds = false;
    rt::Ref<CALayer> mask;
    CATransform3D transform = CATransform3DIdentity;
    CATransform3D sublayerTransform = CATransform3DIdentity;
    rt::Ref<> compositingFilter;
    bool allowsGroupBlending = true;
    bool allowsGroupOpacity = true;
    std::vector<rt::Ref<CALayer>> sublayers;
    CALayer* superlayer = nullptr;  // cleared when the superlayer lets go or dies
    Weak<UIView> view;              // the view this layer backs, if any

    ~CALayer() override;

    CGRect frame() const;
    void setFrame(CGRect frame);
    void addSublayer(CALayer* layer, size_t index);
    void removeFromSuperlayer();
};

// A layer that draws a filled path (as a mask: the path's inside is kept).
struct CAShapeLayer : CALayer {
    PathData path;
    bool hasPath = false;
};

struct UIBezierPath : rt::Object {
    PathData path;
};

CALayer* asLayer(rt::id object);  // nothing when not a layer
void registerLayers();

}  // namespace ui
