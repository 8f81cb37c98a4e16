// Renders window 1 in English and Spanish at two sizes into PNG files for a person to look
// at: $QUORVANE_BUILD_DIR/renders/ (scripts/render_main_window.sh runs just these tests).
#include "main_window_fixture.h"
#include "render_check.h"

#include <cstdlib>
#include <utility>

namespace {

using namespace app;
using namespace core;

class RenderTest : public MainWindowTest {
protected:
    void RenderAtBothSizes(const std::string& language)
    {
        for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1000, 700}}) {
            ResizeTo(width, height);
            const std::filesystem::path file = testsupport::RenderPath(
                "main_" + language + "_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
            ASSERT_TRUE(platform::GrabWindowToPng(WindowPrincipal, file.string()));
            testsupport::ExpectPngOfSize(file, width, height);
        }
    }
};

class RenderEnglishTest : public RenderTest {};

class RenderSpanishTest : public RenderTest {
protected:
    std::string SettingsFile() const override { return "IDIOMA=spanish\r\n"; }
};

TEST_F(RenderEnglishTest, MainWindow)
{
    RenderAtBothSizes("english");
}

TEST_F(RenderSpanishTest, MainWindow)
{
    RenderAtBothSizes("spanish");
}

} // namespace
