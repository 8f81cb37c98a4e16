// Gadget fonts, colours and the classic look of a gadget.
#include "platform/gui_internal.h"
#include "platform/gui_widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

namespace platform {
namespace gui_detail {
namespace {

void SetRoles(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles, const QColor& color)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : roles)
        palette.setColor(role, color);
    widget->setPalette(palette);
}

// The same for an enabled control only: disabled, it keeps the system's grey text.
void SetEnabledRoles(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles, const QColor& color)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : roles)
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, role, color);
    widget->setPalette(palette);
}

void ApplyToComboView(QWidget* widget)
{
    // The drop-down list shows the colours of the field.
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->view()->setPalette(combo->palette());
}

} // namespace
} // namespace gui_detail

using namespace gui_detail;

void SetGadgetFont(int gadget, const std::string& face, int points, unsigned style)
{
    WithGadget(gadget, [&](GadgetRecord& record) {
        QFont font(ToQString(face));
        font.setPointSize(points > 0 ? points : 8);
        font.setWeight((style & FontBold) ? QFont::Bold : QFont::Normal);
        font.setItalic(style & FontItalic);
        font.setUnderline(style & FontUnderline);
        // A panel's font is its tabs' font; the gadgets on its pages keep their own.
        if (record.kind == GadgetKind::Panel)
            static_cast<QTabWidget*>(record.widget.data())->tabBar()->setFont(font);
        else
            record.widget->setFont(font);
    });
}

void SetGadgetColor(int gadget, ColorKind kind, Colorref color)
{
    WithGadget(gadget, [&](GadgetRecord& record) {
        QWidget* widget = record.widget;
        const QColor qcolor = ToQColor(color);
        const bool front = kind == ColorKind::Front;
        switch (record.kind) {
        case GadgetKind::Container:
            if (!front)
                static_cast<ContainerSurface*>(widget)->SetBack(qcolor);
            break;
        case GadgetKind::String:
        case GadgetKind::Editor:
        case GadgetKind::Spin:
            if (front)
                SetRoles(widget, {QPalette::Text}, qcolor);
            else
                SetRoles(widget, {QPalette::Base}, qcolor);
            break;
        case GadgetKind::ProgressBar:
            if (front)
                SetRoles(widget, {QPalette::Highlight}, qcolor);
            else
                SetRoles(widget, {QPalette::Base, QPalette::Window}, qcolor);
            break;
        case GadgetKind::ComboBox:
            if (front)
                SetRoles(widget, {QPalette::Text, QPalette::ButtonText}, qcolor);
            else
                SetRoles(widget, {QPalette::Base, QPalette::Button}, qcolor);
            ApplyToComboView(widget);
            break;
        default:
            if (front) {
                SetRoles(widget, {QPalette::WindowText, QPalette::ButtonText}, qcolor);
            } else {
                SetRoles(widget, {QPalette::Window, QPalette::Button}, qcolor);
                widget->setAutoFillBackground(true);
            }
            break;
        }
        widget->update();
    });
}

void SetGadgetRegisteredColors(int gadget, Colorref text, Colorref back)
{
    WithGadget(gadget, [&](GadgetRecord& record) {
        QWidget* widget = record.widget;
        const QColor textColor = ToQColor(text);
        // Back colour 0: no text background, over the system's button-face colour.
        const QColor backColor = back > 0 ? ToQColor(back) : QApplication::palette().color(QPalette::Button);
        if (record.kind == GadgetKind::ComboBox) {
            SetEnabledRoles(widget, {QPalette::ButtonText, QPalette::Text}, textColor);
            SetRoles(widget, {QPalette::Window, QPalette::Base, QPalette::Button}, backColor);
            ApplyToComboView(widget);
        } else {
            // Text and background only: the mark of a check box or option keeps the system's
            // look. Buttons fill their background with the Button role.
            SetEnabledRoles(widget, {QPalette::WindowText, QPalette::ButtonText}, textColor);
            SetRoles(widget, {QPalette::Window, QPalette::Button}, backColor);
            widget->setAutoFillBackground(true);
        }
        widget->update();
    });
}

void SetGadgetClassicStyle(int gadget)
{
    WithGadget(gadget, [](GadgetRecord& record) {
        if (!State().classicStyle)
            return;
        // A new style polishes the palette back to its own; the gadget keeps its colours.
        QWidget* widget = record.widget;
        const QPalette colours = widget->palette();
        widget->setStyle(State().classicStyle.get());
        widget->setPalette(colours);
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            combo->view()->setPalette(colours);
            // The list was made for the earlier style, which turned its scroll bar off for
            // arrows of its own that this style does not show: without the bar, the items
            // below the list's height could not be reached with the mouse.
            combo->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        }
    });
}

} // namespace platform
