// The UI framework as products see it: the geometry structures and the
// constants and enumeration values of the device's headers. Every class is
// reached by name and by message:
//
//   id label = autorelease(send<id>(lookUpClass("UILabel"), "new"));
//   send(label, "setTextAlignment:", long(NSTextAlignmentRight));
//   id image = send<id>(lookUpClass("UIImage"), "systemImageNamed:", str("battery.100"));
//   send(imageView, "setImage:", send<id>(image, "imageWithRenderingMode:", long(UIImageRenderingModeAlwaysTemplate)));
#pragma once

#include "Geometry.h"

// NSInteger-valued enumerations travel as `long`: cast at the call site.

enum UIImageRenderingMode : long {
    UIImageRenderingModeAutomatic = 0,
    UIImageRenderingModeAlwaysOriginal = 1,
    UIImageRenderingModeAlwaysTemplate = 2,
};

enum NSTextAlignment : long {
    NSTextAlignmentLeft = 0,
    NSTextAlignmentCenter = 1,
    NSTextAlignmentRight = 2,
    NSTextAlignmentJustified = 3,
    NSTextAlignmentNatural = 4,
};

enum NSLineBreakMode : long {
    NSLineBreakByWordWrapping = 0,
    NSLineBreakByCharWrapping = 1,
    NSLineBreakByClipping = 2,
    NSLineBreakByTruncatingHead = 3,
    NSLineBreakByTruncatingTail = 4,
    NSLineBreakByTruncatingMiddle = 5,
};

enum UIBarButtonItemStyle : long {
    UIBarButtonItemStylePlain = 0,
    UIBarButtonItemStyleDone = 2,
};

enum UIAlertControllerStyle : long {
    UIAlertControllerStyleActionSheet = 0,
    UIAlertControllerStyleAlert = 1,
};

enum UIAlertActionStyle : long {
    UIAlertActionStyleDefault = 0,
    UIAlertActionStyleCancel = 1,
    UIAlertActionStyleDestructive = 2,
};

enum UIDeviceBatteryState : long {
    UIDeviceBatteryStateUnknown = 0,
    UIDeviceBatteryStateUnplugged = 1,
    UIDeviceBatteryStateCharging = 2,
    UIDeviceBatteryStateFull = 3,
};

enum UIUserInterfaceIdiom : long {
    UIUserInterfaceIdiomPhone = 0,
    UIUserInterfaceIdiomPad = 1,
};

enum UITableViewCellSelectionStyle : long {
    UITableViewCellSelectionStyleNone = 0,
    UITableViewCellSelectionStyleBlue = 1,
    UITableViewCellSelectionStyleGray = 2,
    UITableViewCellSelectionStyleDefault = 3,
};

enum UIGestureRecognizerState : long {
    UIGestureRecognizerStatePossible = 0,
    UIGestureRecognizerStateBegan = 1,
    UIGestureRecognizerStateChanged = 2,
    UIGestureRecognizerStateEnded = 3,
    UIGestureRecognizerStateCancelled = 4,
    UIGestureRecognizerStateFailed = 5,
};

enum UIViewContentMode : long {
    UIViewContentModeScaleToFill = 0,
    UIViewContentModeScaleAspectFit = 1,
    UIViewContentModeScaleAspectFill = 2,
    UIViewContentModeCenter = 4,
};

enum UITableViewStyle : long {
    UITableViewStylePlain = 0,
    UITableViewStyleGrouped = 1,
    UITableViewStyleInsetGrouped = 2,
};

enum UITableViewCellStyle : long {
    UITableViewCellStyleDefault = 0,
    UITableViewCellStyleValue1 = 1,
    UITableViewCellStyleValue2 = 2,
    UITableViewCellStyleSubtitle = 3,
};

enum UITableViewCellAccessoryType : long {
    UITableViewCellAccessoryNone = 0,
    UITableViewCellAccessoryDisclosureIndicator = 1,
};

enum UILayoutConstraintAxis : long {
    UILayoutConstraintAxisHorizontal = 0,
    UILayoutConstraintAxisVertical = 1,
};

enum UIStackViewDistribution : long {
    UIStackViewDistributionFill = 0,
    UIStackViewDistributionFillEqually = 1,
};

// NSUInteger-valued option sets travel as `unsigned long`.

enum UIControlEvents : unsigned long {
    UIControlEventTouchUpInside = 1ul << 6,
    UIControlEventValueChanged = 1ul << 12,
};

enum UIControlState : unsigned long {
    UIControlStateNormal = 0,
};
enum UIRectCorner : unsigned long {
    UIRectCornerTopLeft = 1ul << 0,
    UIRectCornerTopRight = 1ul << 1,
    UIRectCornerBottomLeft = 1ul << 2,
    UIRectCornerBottomRight = 1ul << 3,
    UIRectCornerAllCorners = 15ul,
};

enum UIViewAnimationOptions : unsigned long {
    UIViewAnimationOptionCurveEaseInOut = 0,
    UIViewAnimationOptionCurveLinear = 3ul << 16,
};

// What an accessibility element is, as accessibilityTraits answers it (uint64_t on the device).
enum UIAccessibilityTraits : unsigned long {
    UIAccessibilityTraitNone = 0,
    UIAccessibilityTraitButton = 1ul << 0,
    UIAccessibilityTraitLink = 1ul << 1,
    UIAccessibilityTraitImage = 1ul << 2,
    UIAccessibilityTraitSelected = 1ul << 3,
    UIAccessibilityTraitKeyboardKey = 1ul << 5,
    UIAccessibilityTraitStaticText = 1ul << 6,
    UIAccessibilityTraitNotEnabled = 1ul << 8,
    UIAccessibilityTraitSearchField = 1ul << 10,
    UIAccessibilityTraitAdjustable = 1ul << 12,
    UIAccessibilityTraitHeader = 1ul << 16,
};
// A view's natural size along an axis it has none for.
inline constexpr double UIViewNoIntrinsicMetric = -1;

// String constants: pass them through str().
inline constexpr const char* UIApplicationSignificantTimeChangeNotification = "UIApplicationSignificantTimeChangeNotification";
inline constexpr const char* UIDeviceBatteryStateDidChangeNotification = "UIDeviceBatteryStateDidChangeNotification";
inline constexpr const char* UIDeviceBatteryLevelDidChangeNotification = "UIDeviceBatteryLevelDidChangeNotification";
inline constexpr const char* kCAFilterDestOut = "destOut";
inline constexpr const char* kCAFilterDestIn = "destIn";
