// The system surfaces as the platform shows them, with no tweak loaded: the
// power-down screen and what closes it.
#include "SystemFixture.h"
#include "springboard/HomeScreenTest.h"

namespace system_tests {
namespace {

using springboard_tests::HomeScreenTest;

class PowerDownScreen : public HomeScreenTest {};

TEST_F(PowerDownScreen, ShowsThePowerOffSliderAndACancelButtonOverTheHomeScreen) {
    json got = onHomeScreen([] {
        systemsurfaces::presentPowerDown();
        id controller = systemsurfaces::powerDownController();
        id view = ns::ivar(controller, "_powerDownView");
        id slider = ns::ivar(view, "_actionSlider");
        id cancel = ns::ivar(view, "_cancelButton");
        id homeWindow = send<id>(springboard_tests::iconController(), "window"_sel);
        return json{{"look", sliderLook(slider)},
                    {"sameSlider", slider == systemsurfaces::powerDownSlider()},
                    {"delegate", send<id>(slider, "delegate"_sel) == view},
                    {"cancel", ns::text(send<id>(cancel, "titleForState:"_sel, 0ul))},
                    {"onHomeWindow", send<id>(view, "window"_sel) == homeWindow},
                    {"red", colourNamed("systemRedColor")}};
    });
    EXPECT_EQ(got["look"]["text"], "slide to power off");
    EXPECT_EQ(got["look"]["symbol"], "power");
    EXPECT_EQ(got["look"]["tint"], got["red"]);
    EXPECT_EQ(got["sameSlider"], true);
    EXPECT_EQ(got["delegate"], true);
    EXPECT_EQ(got["cancel"], "Cancel");
    EXPECT_EQ(got["onHomeWindow"], true);
}

// A completed slide powers off; the cancel button and the idle timer only close the screen.
TEST_F(PowerDownScreen, ASlidePowersOffWhileCancelAndTheIdleTimerOnlyClose) {
    json got = onHomeScreen([] {
        json out;
        systemsurfaces::presentPowerDown();
        ui::completeActionSlide(systemsurfaces::powerDownSlider());
        out["slide"] = {{"open", bool(systemsurfaces::powerDownController())}, {"requests", powerRequests()}};

        systemsurfaces::presentPowerDown();
        bool tapped = ui::simulateTap(systemsurfaces::powerDownCancelButton());
        out["cancel"] = {{"tapped", tapped}, {"open", bool(systemsurfaces::powerDownController())}};

        systemsurfaces::presentPowerDown();
        ns::advanceClock(systemsurfaces::kPowerDownIdleTimeout - 0.1);
        bool openBefore = bool(systemsurfaces::powerDownController());
        ns::advanceClock(0.2);
        out["idle"] = {{"openBefore", openBefore}, {"openAfter", bool(systemsurfaces::powerDownController())}};
        out["requests"] = powerRequests();
        return out;
    });
    EXPECT_EQ(got["slide"]["open"], false);
    EXPECT_EQ(got["slide"]["requests"], json::array({"poweroff"}));
    EXPECT_EQ(got["cancel"]["tapped"], true);
    EXPECT_EQ(got["cancel"]["open"], false);
    EXPECT_EQ(got["idle"]["openBefore"], true);
    EXPECT_EQ(got["idle"]["openAfter"], false);
    EXPECT_EQ(got["requests"], json::array({"poweroff"}));
}

}  // namespace
}  // namespace system_tests
