// The geometry structures of the UI framework and Core Animation, with their
// type encodings, so that `send<CGRect>(view, "frame")` and a hook taking a
// CGRect meet on the encoding the device's runtime would give them.
//
//   send(view, "setFrame:", CGRectMake(0, 0, 390, 844));
//   send(layer, "setSublayerTransform:", CATransform3DMakeScale(0.8, 0.8, 1));
#pragma once

#include <string>

#include "Encoding.h"

struct CGPoint {
    double x = 0;
    double y = 0;
};

struct CGSize {
    double width = 0;
    double height = 0;
};

struct CGRect {
    CGPoint origin;
    CGSize size;
};

struct UIEdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};

// Row-major as the device declares it: m41, m42, m43 hold the translation.
struct CATransform3D {
    double m11, m12, m13, m14;
    double m21, m22, m23, m24;
    double m31, m32, m33, m34;
    double m41, m42, m43, m44;
};

// A path as a shape layer takes it. Paths are immutable once made; whoever
// keeps one (a Bézier path, a shape layer) owns its own copy.
struct CGPath {
protected:
    CGPath() = default;
    ~CGPath() = default;
};
using CGPathRef = const CGPath*;

inline constexpr CGPoint CGPointZero{};
inline constexpr CGSize CGSizeZero{};
inline constexpr CGRect CGRectZero{};
inline constexpr UIEdgeInsets UIEdgeInsetsZero{};
inline constexpr CATransform3D CATransform3DIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

inline CGPoint CGPointMake(double x, double y) { return {x, y}; }
inline CGSize CGSizeMake(double width, double height) { return {width, height}; }
inline CGRect CGRectMake(double x, double y, double width, double height) { return {{x, y}, {width, height}}; }
inline UIEdgeInsets UIEdgeInsetsMake(double top, double left, double bottom, double right) {
    return {top, left, bottom, right};
}

inline CATransform3D CATransform3DMakeScale(double sx, double sy, double sz) {
    CATransform3D t = CATransform3DIdentity;
    t.m11 = sx;
    t.m22 = sy;
    t.m33 = sz;
    return t;
}

inline CATransform3D CATransform3DMakeTranslation(double tx, double ty, double tz) {
    CATransform3D t = CATransform3DIdentity;
    t.m41 = tx;
    t.m42 = ty;
    t.m43 = tz;
    return t;
}

inline bool CATransform3DEqualToTransform(const CATransform3D& a, const CATransform3D& b) {
    const double* p = &a.m11;
    const double* q = &b.m11;
    for (int i = 0; i < 16; ++i)
        if (p[i] != q[i]) return false;
    return true;
}

inline bool CATransform3DIsIdentity(const CATransform3D& t) {
    return CATransform3DEqualToTransform(t, CATransform3DIdentity);
}

inline double CGRectGetMinX(const CGRect& r) { return r.origin.x; }
inline double CGRectGetMinY(const CGRect& r) { return r.origin.y; }
inline double CGRectGetMidX(const CGRect& r) { return r.origin.x + r.size.width / 2; }
inline double CGRectGetMidY(const CGRect& r) { return r.origin.y + r.size.height / 2; }
inline double CGRectGetMaxX(const CGRect& r) { return r.origin.x + r.size.width; }
inline double CGRectGetMaxY(const CGRect& r) { return r.origin.y + r.size.height; }
inline double CGRectGetWidth(const CGRect& r) { return r.size.width; }
inline double CGRectGetHeight(const CGRect& r) { return r.size.height; }
inline bool CGRectContainsPoint(const CGRect& r, const CGPoint& p) {
    return p.x >= r.origin.x && p.x < CGRectGetMaxX(r) && p.y >= r.origin.y && p.y < CGRectGetMaxY(r);
}

inline bool operator==(const CGPoint& a, const CGPoint& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const CGSize& a, const CGSize& b) { return a.width == b.width && a.height == b.height; }
inline bool operator==(const CGRect& a, const CGRect& b) { return a.origin == b.origin && a.size == b.size; }
inline bool operator==(const UIEdgeInsets& a, const UIEdgeInsets& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

template <>
struct rt::Encode<CGPoint> { static std::string get() { return "{CGPoint=dd}"; } };
template <>
struct rt::Encode<CGSize> { static std::string get() { return "{CGSize=dd}"; } };
template <>
struct rt::Encode<CGRect> { static std::string get() { return "{CGRect={CGPoint=dd}{CGSize=dd}}"; } };
template <>
struct rt::Encode<UIEdgeInsets> { static std::string get() { return "{UIEdgeInsets=dddd}"; } };
template <>
struct rt::Encode<CATransform3D> { static std::string get() { return "{CATransform3D=dddddddddddddddd}"; } };
template <>
struct rt::Encode<CGPathRef> { static std::string get() { return "^{CGPath=}"; } };
