// Views as the platform keeps them, for the platform's own C++ (the
// home-screen and Settings classes subclass these). Products reach them by
// message only.
//
// Everything a product may replace is reached by message, also from here:
// layout passes send `layoutSubviews`, joining a window sends
// `didMoveToWindow`, the renderer asks `isHidden` and `alpha`.
#pragma once

#include <string>
#include <vector>

#include "CALayer.h"
#include "ClassDef.h"
#include "Geometry.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "NSLayoutConstraint.h"
#include "UIGestureRecognizer.h"
#include "WeakRef.h"

typedef struct _cairo cairo_t;

namespace ui {

struct UIViewController;
struct UIWindow;

struct UIResponder : rt::Object {};

struct UIView : UIResponder {
    UIView* superview = nullptr;  // cleared when the superview lets go or dies
    std::vector<rt::Ref<UIView>> subviews;
    rt::Ref<UIColor> backgroundColor;
    rt::Ref<UIColor> tintColor;  // none: inherited from the superview
    bool translatesAutoresizingMaskIntoConstraints = true;
    bool needsLayout = true;
    bool userInteractionEnabled = true;
    bool isWindow = false;
    long tag = 0;
    long contentMode = 0;
    std::vector<rt::Ref<NSLayoutConstraint>> constraints;  // those this view holds
    std::vector<rt::Ref<UIGestureRecognizer>> gestureRecognizers;
    Weak<UIViewController> viewController;  // the controller whose view this is

    ~UIView() override;

    CALayer& layer();
    CGRect frame() { return layer().frame(); }
    CGRect bounds() { return layer().bounds; }
    void setFrameDirectly(CGRect frame);
    UIWindow* window() const;
    bool isDescendantOf(const UIView* ancestor) const;

    void insertSubview(UIView* view, size_t index);
    void removeFromSuperview();
    void setNeedsLayout();
    void invalidateIntrinsicContentSize();

    // The natural size (intrinsicContentSize); -1 on an axis without one.
    virtual CGSize naturalSize() { return {-1, -1}; }
    // sizeThatFits: of a plain view is its own size.
    virtual CGSize fittingSize(CGSize) { return bounds().size; }
    // Draws what the view shows over its background, in its bounds' coordinates.
    virtual void drawContent(cairo_t*) {}

private:
    void placeSubviewLayer(size_t index);
    rt::Ref<CALayer> layer_;
};

struct UIWindow : UIView {
    rt::Ref<UIViewController> rootViewController;
    double windowLevel = 0;
    UIWindow();
    ~UIWindow() override;
};

struct UIScreen : rt::Object {};

// The application object; the home screen's own application class derives from it.
struct UIApplication : UIResponder {
    Weak<> delegate;
};

struct UILabel : UIView {
    rt::Ref<> text;
    rt::Ref<UIFont> font;
    rt::Ref<UIColor> textColor;
    long textAlignment = 4;  // natural
    long numberOfLines = 1;
    long lineBreakMode = 4;  // truncating tail
    bool adjustsFontSizeToFitWidth = false;
    double minimumScaleFactor = 0;
    double preferredMaxLayoutWidth = 0;

    UIFont& currentFont();
    CGSize textSize(double maxWidth);
    CGSize naturalSize() override;
    CGSize fittingSize(CGSize limit) override;
    void drawContent(cairo_t* cr) override;
};

struct UIScrollView : UIView {
    CGSize contentSize{};
    UIEdgeInsets contentInset{};
    Weak<> delegate;
    bool scrollEnabled = true;
    bool pagingEnabled = false;  // a drag ends on a whole page
    bool showsVerticalScrollIndicator = true;
    bool showsHorizontalScrollIndicator = true;
    rt::Ref<UIView> verticalIndicator;
    rt::Ref<UIView> horizontalIndicator;
};

struct UITextView : UIScrollView {
    rt::Ref<> text;
    rt::Ref<UIFont> font;
    rt::Ref<UIColor> textColor;
    long textAlignment = 4;
    bool editable = true;

    UIFont& currentFont();
    void drawContent(cairo_t* cr) override;
};

struct UIImageView : UIView {
    rt::Ref<UIImage> image;

    CGSize naturalSize() override;
    CGSize fittingSize(CGSize) override { return naturalSize(); }
    void drawContent(cairo_t* cr) override;
};

struct UIControl : UIView {
    struct Target {
        Weak<> target;
        rt::SEL action;
        unsigned long events;
    };
    std::vector<Target> targets;
    bool enabled = true;
    bool selected = false;
    bool highlighted = false;

    void sendActions(unsigned long events);
};

struct UISwitch : UIControl {
    bool on = false;
    rt::Ref<UIColor> onTintColor;
    rt::Ref<UIColor> thumbTintColor;

    CGSize naturalSize() override { return {51, 31}; }
    CGSize fittingSize(CGSize) override { return {51, 31}; }
    void drawContent(cairo_t* cr) override;
};

UIView* asView(rt::id object);  // nothing when not a view

// Lays out a view and everything under it that needs it, parents first.
void layoutSubtree(UIView* view);

// Converts a point between the coordinates of two views of one tree (a
// missing view meaning the tree's root); layer transforms are not applied.
CGPoint convertPoint(CGPoint point, UIView* from, UIView* to);
CGRect convertRect(CGRect rect, UIView* from, UIView* to);

// The value an appearance proxy gives a view for a property it has none of its own for.
rt::id appearanceValue(UIView* view, const std::string& property);

// Runs what a superclass answers to a message, as a message to super does,
// hooks on the superclass included.
template <class R = void, class... A>
R sendSuper(rt::id self, const char* superclass, rt::SEL sel, A... args) {
    using Call = R (*)(rt::id, rt::SEL, rt::Erase<A>...);
    auto imp = reinterpret_cast<Call>(rt::methodImplementation(rt::lookUpClass(superclass), sel));
    return imp(self, sel, rt::erase<A>(args)...);
}

// The view's tint colour, asked by message as a hook would see it.
UIColor* effectiveTint(UIView* view);

void registerViews();
// An app's first window made key and visible brings up the app's status bar (StatusBars.cpp).
void showApplicationStatusBar(UIWindow* appWindow);
void registerControls();
void registerAppearance();

}  // namespace ui
