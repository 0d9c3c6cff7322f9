// The geometry structures: their encodings as methods carry them, and
// boxing through key-value access.
#include "UIKitTest.h"
#include "Values.h"

using namespace uikit_tests;

namespace {

class GeometryTest : public UIKitTest {};

// Each structure encodes as the device's runtime spells it.
TEST_F(GeometryTest, StructuresEncodeAsTheDeviceSpellsThem) {
    struct Case { std::string got; const char* want; };
    const Case cases[] = {
        {Encode<CGPoint>::get(), "{CGPoint=dd}"},
        {Encode<CGSize>::get(), "{CGSize=dd}"},
        {Encode<CGRect>::get(), "{CGRect={CGPoint=dd}{CGSize=dd}}"},
        {Encode<UIEdgeInsets>::get(), "{UIEdgeInsets=dddd}"},
        {Encode<CATransform3D>::get(), "{CATransform3D=dddddddddddddddd}"},
        {methodTypeEncoding(lookUpClass("UIView"), "setFrame:"_sel), "v@:{CGRect={CGPoint=dd}{CGSize=dd}}"},
        {methodTypeEncoding(lookUpClass("CALayer"), "sublayerTransform"_sel), "{CATransform3D=dddddddddddddddd}@:"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// A structure read by key comes back boxed, and a boxed one sets it.
TEST_F(GeometryTest, KeyValueAccessBoxesAndUnboxesStructures) {
    id v = view("UIView", CGRectMake(1, 2, 30, 40));
    id boxed = ns::valueForKey(v, "frame");
    EXPECT_STREQ(send<const char*>(boxed, "objCType"_sel), "{CGRect={CGPoint=dd}{CGSize=dd}}");
    ns::setValueForKey(v, ns::box(CGPointMake(50, 60)), "center");
    EXPECT_EQ(send<CGPoint>(v, "center"_sel), CGPointMake(50, 60));
}

TEST_F(GeometryTest, ScaleTransformFillsTheDiagonal) {
    CATransform3D t = CATransform3DMakeScale(0.8, 0.9, 1);
    EXPECT_EQ(t.m11, 0.8);
    EXPECT_EQ(t.m22, 0.9);
    EXPECT_EQ(t.m33, 1);
    EXPECT_EQ(t.m44, 1);
    EXPECT_EQ(t.m12, 0);
    EXPECT_FALSE(CATransform3DIsIdentity(t));
    EXPECT_TRUE(CATransform3DIsIdentity(CATransform3DMakeScale(1, 1, 1)));
}

// A typed send with the wrong structure is refused, naming both encodings.
TEST_F(GeometryTest, WrongStructureInASendIsRefused) {
    id v = view("UIView", CGRectZero);
    try {
        send(v, "setFrame:"_sel, CGPointMake(1, 2));
        FAIL() << "a point passed for a rectangle was accepted";
    } catch (const Exception& e) {
        EXPECT_NE(e.reason().find("{CGPoint=dd}"), std::string::npos) << e.reason();
        EXPECT_NE(e.reason().find("{CGRect="), std::string::npos) << e.reason();
    }
}

}  // namespace
