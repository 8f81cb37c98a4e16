/*
 * Both functions change one gadget's palette through OnGui and do nothing when the gadget is
 * missing or of another kind. KeepIndicatorLook sets the button colour to the given back colour
 * and restores the indicator's base and text colours from the application palette. FillPanelPages
 * gives each existing tab page an opaque window background.
 */
#include "platform/gui_extra.h"

#include "platform/gui_internal.h"

#include <QApplication>
#include <QPalette>
#include <QTabWidget>

namespace platform {

using namespace gui_detail;

void KeepIndicatorLook(int gadget, Colorref back)
{
    OnGui([&] {
        GadgetRecord* record = FindGadget(gadget);
        if (record == nullptr || (record->kind != GadgetKind::CheckBox && record->kind != GadgetKind::Option))
            return;
        const QPalette system = QApplication::palette();
        QPalette palette = record->widget->palette();
        // A back of 0 or less falls back to the system button colour, matching the "no text
        // background" meaning of back 0.
        palette.setColor(QPalette::Button, back > 0 ? ToQColor(back) : system.color(QPalette::Button));
        // Base and Text are restored in all three colour groups, so the indicator keeps its system
        // look when active, inactive or disabled.
        for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Text})
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                palette.setColor(group, role, system.color(group, role));
        record->widget->setPalette(palette);
        record->widget->update();
    });
}

void FillPanelPages(int gadget)
{
    OnGui([&] {
        GadgetRecord* record = FindGadget(gadget);
        if (record == nullptr || record->kind != GadgetKind::Panel)
            return;
        // Gadgets of kind Panel are created as QTabWidget in PanelGadget, which the cast relies
        // on.
        auto* panel = static_cast<QTabWidget*>(record->widget.data());
        const QColor face = QApplication::palette().color(QPalette::Button);
        // Only pages that exist now are changed; tabs added later keep the default look.
        for (int tab = 0; tab < panel->count(); ++tab) {
            QWidget* page = panel->widget(tab);
            QPalette palette = page->palette();
            palette.setColor(QPalette::Window, face);
            page->setPalette(palette);
            // Without autofill, the Window colour set just above would not be painted behind the
            // page.
            page->setAutoFillBackground(true);
        }
    });
}

} // namespace platform
