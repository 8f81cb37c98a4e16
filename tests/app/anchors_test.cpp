/*
 * Checks that the anchor list, registered when the main window is initialised, moves and stretches
 * its controls as the user resizes the window, and puts them back exactly at 800 by 600. The
 * fixture's ResizeTo simulates the resize and pumps events until the window has the new size, so
 * the resize handler bound in SetUp has run before any check. ExpectPlaces then compares each
 * gadget's position inside its parent, and its size, with the expected values. kDesignedPlaces is
 * the layout at the size the fixture opens with.
 */
#include "main_window_fixture.h"

namespace {

using namespace app;
using namespace core;

struct Place {
    int gadget, x, y, w, h;
};

void ExpectPlaces(std::initializer_list<Place> places)
{
    for (const Place& p : places) {
        SCOPED_TRACE(p.gadget);
        EXPECT_EQ(platform::GadgetX(p.gadget), p.x);
        EXPECT_EQ(platform::GadgetY(p.gadget), p.y);
        EXPECT_EQ(platform::GadgetWidth(p.gadget), p.w);
        EXPECT_EQ(platform::GadgetHeight(p.gadget), p.h);
    }
}

// The controls at 800 by 600, the size the fixture opens the window with. Two tests resize back to
// it and expect these exact values.
const std::initializer_list<Place> kDesignedPlaces = {
    {ContainerTop, 10, 5, 785, 75},
    {ButtonImageInformacion, 555, 15, 45, 45},
    {ButtonImageFinalizar, 705, 15, 65, 45},
    {ComboBoxIdioma, 465, 15, 80, 20},
    {ImageLogo, 5, 10, 216, 52},
    {ButtonDonar, 295, 10, 115, 50},
    {ContainerOptions, 5, 110, 530, 120},
    {PanelP, 10, 235, 520, 140},
    {ContainerStatus, 0, 579, 790, 20},
    {miStatusBar1, 5, 1, 490, 16},
    {miStatusBar2, 500, 1, 285, 16},
    {ButtonIniciar, 565, 130, 225, 155},
    {ButtonCancelarParcial, 565, 290, 225, 45},
    {ButtonLogsClear, 690, 360, 100, 20},
    {EditorLogs, 10, 385, 780, 185},
};

TEST_F(MainWindowTest, AnchorsFollowTheWindowAndComeBack)
{
    ASSERT_EQ(AnchorGadgets.size(), 16u);
    const AnchorGadgetEntry& log = AnchorGadgets.back();
    EXPECT_EQ(log.Gadget, EditorLogs);
    // These are recorded at registration: 790 is the window width of 800 less the editor's x of
    // 10, and 215 is the height of 600 less its y of 385.
    EXPECT_EQ(log.DistRight, 790);
    EXPECT_EQ(log.DistBottom, 215);
    EXPECT_EQ(log.WindowWidth, 800);
    EXPECT_EQ(log.WindowHeight, 600);

    ResizeTo(1000, 700);
    // The window grows by 200 by 100. Right-anchored controls move 200 (555 to 755), the status
    // bar moves down 100 (579 to 679), stretched widths grow 200 (785 to 985), and the log grows
    // both ways (780 by 185 to 980 by 285). The logo and the options keep their places.
    ExpectPlaces({
        {ContainerTop, 10, 5, 985, 75},
        {ButtonImageInformacion, 755, 15, 45, 45},
        {ButtonImageFiltros, 805, 15, 45, 45},
        {ButtonImageGuardaConfiguracion, 855, 15, 45, 45},
        {ButtonImageFinalizar, 905, 15, 65, 45},
        {ComboBoxIdioma, 665, 15, 80, 20},
        {ImageLogo, 5, 10, 216, 52},
        {ButtonDonar, 295, 10, 115, 50},
        {ContainerOptions, 5, 110, 530, 120},
        {PanelP, 10, 235, 520, 140},
        {ContainerStatus, 0, 679, 990, 20},
        {miStatusBar1, 5, 1, 690, 16},
        {miStatusBar2, 700, 1, 285, 16},
        {ButtonIniciar, 765, 130, 225, 155},
        {ButtonCancelarParcial, 765, 290, 225, 45},
        {ButtonLogsClear, 890, 360, 100, 20},
        {EditorLogs, 10, 385, 980, 285},
    });

    // Coming back must give the designed places exactly, so no drift builds up over resizes.
    ResizeTo(800, 600);
    ExpectPlaces(kDesignedPlaces);
}

TEST_F(MainWindowTest, MinimumSizeLeavesTheLogWithoutHeight)
{
    ResizeTo(800, 400);
    EXPECT_EQ(platform::GadgetY(ContainerStatus), 379);
    // Losing 200 in height moves the status bar from 579 to 379 and takes the log's 185 down to
    // -15, which is expected as computed.
    EXPECT_EQ(platform::GadgetHeight(EditorLogs), -15);
    ResizeTo(800, 600);
    ExpectPlaces(kDesignedPlaces);
}

TEST_F(MainWindowTest, ReRegistrationKeepsOneEntryWithNewValues)
{
    const std::size_t entries = AnchorGadgets.size();
    // The button is moved to x 500 before it is registered again, which gives the new distances:
    // 300 is 800 less 500, and 470 is 600 less its y of 130.
    platform::ResizeGadget(ButtonIniciar, 500, platform::GadgetKeep, platform::GadgetKeep, platform::GadgetKeep);
    AnchorGadget(WindowPrincipal, ButtonIniciar, AnchorBottom);
    ASSERT_EQ(AnchorGadgets.size(), entries);
    const auto entry = std::find_if(AnchorGadgets.begin(), AnchorGadgets.end(),
                                    [](const AnchorGadgetEntry& e) { return e.Gadget == ButtonIniciar; });
    ASSERT_NE(entry, AnchorGadgets.end());
    // Registering a gadget again updates its entry in place instead of appending one, so both the
    // count and its index of 12 stay the same.
    EXPECT_EQ(entry - AnchorGadgets.begin(), 12); // its place in the list stays
    EXPECT_EQ(entry->Flags, AnchorBottom);
    EXPECT_EQ(entry->DistRight, 300);
    EXPECT_EQ(entry->DistBottom, 470);

    ResizeTo(1000, 700);
    // With only the bottom anchor now, x stays at 500 and y moves by the added 100, from 130 to
    // 230.
    EXPECT_EQ(platform::GadgetX(ButtonIniciar), 500);
    EXPECT_EQ(platform::GadgetY(ButtonIniciar), 230);
}

TEST_F(MainWindowTest, AMissingControlIsSkipped)
{
    // The resize passes over the freed gadget and still places the others, among them the log,
    // which is last in the list.
    platform::FreeGadget(ButtonLogsClear);
    ResizeTo(1000, 700);
    EXPECT_EQ(platform::GadgetX(ButtonIniciar), 765);
    EXPECT_EQ(platform::GadgetWidth(EditorLogs), 980);
}

} // namespace
