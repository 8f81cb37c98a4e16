// Window 1 as it is drawn, in English and Spanish: pixel checks on grabs of the window, enabled
// and disabled (as it is during the start-up and while a dialog runs).
#include "main_window_fixture.h"
#include "render_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace {

using namespace app;
using testsupport::PixelAt;

constexpr std::uint32_t kNearBlack = 0x030000;

struct Area {
    int x, y, w, h;
};

// The gadget's rectangle in window 1; `container` holds it (0: the window itself).
Area InWindow(int gadget, int container)
{
    const int left = container != 0 ? platform::GadgetX(container) : 0;
    const int top = container != 0 ? platform::GadgetY(container) : 0;
    return {left + platform::GadgetX(gadget), top + platform::GadgetY(gadget), platform::GadgetWidth(gadget),
            platform::GadgetHeight(gadget)};
}

// How far a colour stands out from another: the largest difference of a channel.
int Contrast(std::uint32_t a, std::uint32_t b)
{
    int most = 0;
    for (const int shift : {0, 8, 16})
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

// What is drawn over a plain back colour: how many pixels, and how much in all.
struct Ink {
    int pixels = 0;
    long total = 0;
};

Ink InkOver(const platform::DecodedImage& image, const Area& area, std::uint32_t back)
{
    Ink ink;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            if (const int contrast = Contrast(PixelAt(image, x, y), back); contrast > 0) {
                ++ink.pixels;
                ink.total += contrast;
            }
    return ink;
}

class MainWindowLookTest : public MainWindowTest, public testing::WithParamInterface<std::string> {
protected:
    std::string SettingsFile() const override { return "IDIOMA=" + GetParam() + "\r\n"; }

    void Grab(const std::string& name, platform::DecodedImage& image)
    {
        PumpFor(5);
        const auto grabbed = testsupport::GrabWindow(WindowPrincipal, dir_ / name);
        ASSERT_TRUE(grabbed.has_value()) << name;
        ASSERT_EQ(grabbed->width, 800);
        ASSERT_EQ(grabbed->height, 600);
        image = *grabbed;
    }
    void GrabEnabledAndDisabled(platform::DecodedImage& enabled, platform::DecodedImage& disabled)
    {
        ASSERT_NO_FATAL_FAILURE(Grab("enabled.png", enabled));
        platform::DisableWindow(WindowPrincipal, true);
        ASSERT_NO_FATAL_FAILURE(Grab("disabled.png", disabled));
        platform::DisableWindow(WindowPrincipal, false);
    }
};

INSTANTIATE_TEST_SUITE_P(Languages, MainWindowLookTest, testing::Values("english", "spanish"));

TEST_P(MainWindowLookTest, LogoIsDrawnAsItIsWhileTheWindowIsDisabled)
{
    platform::DecodedImage enabled, disabled;
    ASSERT_NO_FATAL_FAILURE(GrabEnabledAndDisabled(enabled, disabled));
    const Area logo = InWindow(ImageLogo, ContainerTop);
    EXPECT_GT(InkOver(enabled, logo, kNearBlack).pixels, logo.w * logo.h / 10); // the logo shows
    int differing = 0;
    std::ostringstream first;
    for (int y = logo.y; y < logo.y + logo.h; ++y)
        for (int x = logo.x; x < logo.x + logo.w; ++x)
            if (PixelAt(enabled, x, y) != PixelAt(disabled, x, y) && differing++ == 0)
                first << x << "," << y << ": " << std::hex << PixelAt(enabled, x, y) << " disabled "
                      << PixelAt(disabled, x, y);
    EXPECT_EQ(differing, 0) << "first at " << first.str();
}

TEST_P(MainWindowLookTest, TopBarBorderShowsOnTheBackground)
{
    platform::DecodedImage enabled, disabled;
    ASSERT_NO_FATAL_FAILURE(GrabEnabledAndDisabled(enabled, disabled));
    const Area bar = InWindow(ContainerTop, 0);
    for (const platform::DecodedImage* image : {&enabled, &disabled}) {
        SCOPED_TRACE(image == &enabled ? "enabled" : "disabled");
        EXPECT_EQ(PixelAt(*image, 3, 100), kNearBlack);                  // the window's back colour
        EXPECT_EQ(PixelAt(*image, bar.x + 250, bar.y + 40), kNearBlack); // the bar's, inside it
        int faint = 0;
        std::ostringstream first;
        const auto check = [&](int x, int y) {
            if (Contrast(PixelAt(*image, x, y), kNearBlack) < 64 && faint++ == 0)
                first << x << "," << y << ": " << std::hex << PixelAt(*image, x, y);
        };
        for (int x = bar.x; x < bar.x + bar.w; ++x) {
            check(x, bar.y);
            check(x, bar.y + bar.h - 1);
        }
        for (int y = bar.y; y < bar.y + bar.h; ++y) {
            check(bar.x, y);
            check(bar.x + bar.w - 1, y);
        }
        EXPECT_EQ(faint, 0) << "first at " << first.str();
    }
}

// "Check links Outside of BASE URL" is disabled until "Keep Base Url" is ticked. Greyed, its
// caption has no more ink than when it is enabled, and no wider strokes.
TEST_P(MainWindowLookTest, DisabledCheckBoxIsNotDrawnBolderThanEnabled)
{
    ASSERT_TRUE(platform::IsGadgetDisabled(CheckBoxComprobarUrlFueraDeUrlBase));
    platform::DecodedImage disabled, enabled;
    ASSERT_NO_FATAL_FAILURE(Grab("box_disabled.png", disabled));
    ASSERT_TRUE(Click(CheckBoxMantenerURLBASE));
    ASSERT_FALSE(platform::IsGadgetDisabled(CheckBoxComprobarUrlFueraDeUrlBase));
    ASSERT_NO_FATAL_FAILURE(Grab("box_enabled.png", enabled));

    // The caption, right of the 13-pixel mark.
    Area caption = InWindow(CheckBoxComprobarUrlFueraDeUrlBase, ContainerOptions);
    caption.x += 16;
    caption.w -= 16;
    const Ink greyed = InkOver(disabled, caption, kNearBlack);
    const Ink normal = InkOver(enabled, caption, kNearBlack);
    EXPECT_GT(greyed.pixels, 0);
    EXPECT_LE(greyed.pixels, normal.pixels);
    EXPECT_LT(greyed.total, normal.total);
}

} // namespace
