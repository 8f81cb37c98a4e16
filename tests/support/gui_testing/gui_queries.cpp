// Readings of the GUI layer's state for tests: what the program set, as the windows show it.
#include "tests/support/gui_testing/gui_testing.h"

#include "platform/gui_internal.h"

#include <QComboBox>
#include <QTabWidget>

namespace platform {

using namespace gui_detail;

std::string GetWindowTitle(int window)
{
    return OnGui([&] {
        QWidget* widget = WindowWidget(window);
        // An unknown window number gives an empty title.
        return widget ? FromQString(widget->windowTitle()) : std::string();
    });
}

bool IsGadgetDisabled(int gadget)
{
    // Reads the disabled flag kept in the GUI layer's gadget record, not the widget's own enabled
    // state.
    return GadgetValue(gadget, false, [](GadgetRecord& r) { return r.disabled; });
}

bool IsGadgetHidden(int gadget)
{
    return GadgetValue(gadget, false, [](GadgetRecord& r) { return r.hidden; });
}

int CountGadgetItems(int gadget)
{
    // Only combo boxes and panels have items, a combo's entries and a panel's tabs; any other kind
    // counts 0.
    return GadgetValue(gadget, 0, [&](GadgetRecord& record) {
        if (record.kind == GadgetKind::ComboBox)
            return static_cast<QComboBox*>(record.widget.data())->count();
        if (record.kind == GadgetKind::Panel)
            return static_cast<QTabWidget*>(record.widget.data())->count();
        return 0;
    });
}

std::string GetGadgetItemText(int gadget, int item)
{
    // Items exist for the same kinds as in CountGadgetItems; Qt returns an empty string for an
    // index out of range, and other kinds give empty text.
    return GadgetValue(gadget, std::string(), [&](GadgetRecord& record) -> std::string {
        if (record.kind == GadgetKind::ComboBox)
            return FromQString(static_cast<QComboBox*>(record.widget.data())->itemText(item));
        if (record.kind == GadgetKind::Panel)
            return FromQString(static_cast<QTabWidget*>(record.widget.data())->tabText(item));
        return {};
    });
}

bool IsImage(int image)
{
    // True only when the number names an image the GUI layer holds.
    return OnGui([&] { return ImageByNumber(image) != nullptr; });
}

} // namespace platform
