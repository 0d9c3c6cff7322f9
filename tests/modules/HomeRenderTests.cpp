// The rendered home screen: with five columns the first row shows five icons
// at equal spacing; with the tweak off, the platform's four.
#include "HomeModuleFixture.h"
#include "HomePicture.h"
#include "SpringBoard.h"

namespace home_modules {
namespace {

using testing_device::boolean;
using testing_device::HomePicture;
using testing_device::integer;
using testing_device::Stretch;

// Each test boots with its settings, renders the home screen to a PNG in the device's folder, and
// measures the icons of the first row from the picture. The child only draws; the parent reads the
// file afterwards, so the boot must finish first.
class HomeRender : public HomeModules {
protected:
    std::vector<Stretch> renderedFirstRow(Settings settings) {
        std::string out = (device.root() / "home.png").string();
        withTweak(std::move(settings), [&] { return json(springboard::renderHomeScreen(out)); });
        HomePicture picture(out, device.hostPath(springboard::kHomeWallpaperPath).string());
        // A fatal assertion cannot be used in a function that returns a value, so a bad picture is
        // recorded and the row still returned.
        EXPECT_TRUE(picture.ok());
        return picture.firstRow();
    }
};

void expectEvenlySpaced(const std::vector<Stretch>& row) {
    // The first gap is the reference, so comparison starts at the third icon; shorter rows have no
    // second gap.
    for (size_t i = 2; i < row.size(); ++i)
        EXPECT_NEAR(row[i].centre() - row[i - 1].centre(), row[1].centre() - row[0].centre(), 3.0) << "icon " << i;
    for (const Stretch& icon : row) EXPECT_NEAR(icon.width(), row[0].width(), 3.0);
}

TEST_F(HomeRender, FiveColumnsShowFiveIconsAtEqualSpacing) {
    std::vector<Stretch> row = renderedFirstRow(
        {{"kARDIconLayout", boolean(true)}, {"kARDIconColumns", integer(5)}, {"kARDIconRows", integer(5)}});
    ASSERT_EQ(row.size(), 5u);
    expectEvenlySpaced(row);
}

TEST_F(HomeRender, WithTheTweakOffThePlatformGridShows) {
    std::vector<Stretch> row = renderedFirstRow(
        {{"kARDEnabled", boolean(false)}, {"kARDIconLayout", boolean(true)}, {"kARDIconColumns", integer(5)}});
    ASSERT_EQ(row.size(), 4u);
    expectEvenlySpaced(row);
}

}  // namespace
}  // namespace home_modules
