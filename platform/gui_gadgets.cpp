// Gadgets by number: creation in the current gadget list.
#include "platform/gui_internal.h"
#include "platform/gui_widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>

namespace platform {
namespace gui_detail {

// A record whose widget has already been destroyed, for example together with its window, counts
// as missing, although its entry stays in the map.
GadgetRecord* FindGadget(int gadget)
{
    auto found = State().gadgets.find(gadget);
    if (found == State().gadgets.end() || found->second.widget.isNull())
        return nullptr;
    return &found->second;
}

namespace {

GadgetList* CurrentList()
{
    Runtime& rt = State();
    // Lists whose parent widget is gone, from a closed window or a freed container, are popped
    // here, so no gadget is ever created on a deleted parent. With no list left, the result is
    // nullptr and every creator fails.
    while (!rt.lists.empty() && rt.lists.back().parent.isNull())
        rt.lists.pop_back();
    return rt.lists.empty() ? nullptr : &rt.lists.back();
}

void ApplyGeometry(GadgetRecord& record)
{
    // Negative sizes are clamped only for the widget; the record keeps what was set, and
    // GadgetWidth and GadgetHeight return that.
    record.widget->setGeometry(record.x, record.y, std::max(0, record.w), std::max(0, record.h));
}

// Creates the gadget's widget with make(parent) in the current list and records it.
template <class Make>
bool Place(int gadget, GadgetKind kind, int x, int y, int w, int h, Make make)
{
    return OnGui([&] {
        GadgetList* list = CurrentList();
        // Gadget numbers of 0 or less are refused.
        if (list == nullptr || gadget <= 0)
            return false;
        const int window = list->window;
        QWidget* parent = list->parent;
        // An existing gadget with this number is freed first, which also drops its queued events.
        if (FindGadget(gadget) != nullptr)
            FreeGadget(gadget);
        Runtime& rt = State();
        GadgetRecord record;
        record.kind = kind;
        record.window = window;
        record.x = x;
        record.y = y;
        record.w = w;
        record.h = h;
        record.widget = make(parent);
        // When make fails, nothing is recorded, and a previous gadget with the same number is
        // already gone.
        if (record.widget.isNull())
            return false;
        ApplyGeometry(record);
        if (kind == GadgetKind::Option) {
            // Options made one after the other in one list share a group.
            auto previous = rt.gadgets.find(rt.lastCreatedGadget);
            QButtonGroup* group = nullptr;
            // The group continues only when the gadget created just before was an option with the
            // same parent. Example: options 5 and 6 share a group, while text 7 and then option 8
            // starts a new one. OpenGadgetList and CloseGadgetList reset lastCreatedGadget, so a
            // group never continues across lists.
            if (previous != rt.gadgets.end() && previous->second.kind == GadgetKind::Option &&
                previous->second.widget && previous->second.widget->parentWidget() == parent)
                group = previous->second.optionGroup;
            if (group == nullptr)
                group = new QButtonGroup(parent);
            group->addButton(static_cast<QAbstractButton*>(record.widget.data()));
            record.optionGroup = group;
        }
        // A child added to a widget that is already visible stays hidden until show is called.
        record.widget->show();
        rt.gadgets[gadget] = std::move(record);
        // Remembered only so that the next OptionGadget can decide whether to join this option's
        // group.
        rt.lastCreatedGadget = gadget;
        return true;
    });
}

void PushList(int window, int gadget, int tab, QWidget* parent)
{
    State().lists.push_back(GadgetList{window, gadget, tab, parent});
}

} // namespace
} // namespace gui_detail

using namespace gui_detail;

bool ContainerGadget(int gadget, int x, int y, int w, int h, unsigned flags)
{
    const bool made = Place(gadget, GadgetKind::Container, x, y, w, h, [&](QWidget* parent) {
        auto* frame = new ContainerSurface(gadget, parent);
        // A plain QFrame has no frame, which is what borderless needs. Sunken is tested first, so
        // flags 3 give a sunken edge.
        if (flags & ContainerSunken)
            frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        else if (flags & ContainerThinBorder)
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        return frame;
    });
    if (made)
        OnGui([&] { PushList(GadgetWindow(gadget), gadget, -1, FindGadget(gadget)->widget); });
    return made;
}

bool FrameGadget(int gadget, int x, int y, int w, int h, const std::string& text, unsigned flags)
{
    return Place(gadget, GadgetKind::Frame, x, y, w, h, [&](QWidget* parent) -> QWidget* {
        if (flags & FrameSunken) {
            auto* frame = new QFrame(parent);
            frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            // Transparent to the mouse, so clicks pass through the frame to what lies under it.
            frame->setAttribute(Qt::WA_TransparentForMouseEvents);
            return frame;
        }
        auto* box = new QGroupBox(ToQString(text), parent);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        return box;
    });
}

bool TextGadget(int gadget, int x, int y, int w, int h, const std::string& text, unsigned flags)
{
    return Place(gadget, GadgetKind::Text, x, y, w, h, [&](QWidget* parent) {
        auto* label = new ClickLabel(gadget, parent);
        Qt::Alignment align = Qt::AlignTop | Qt::AlignLeft;
        // TextRight is tested before TextCenter, so flags 3 align right.
        if (flags & TextRight)
            align = Qt::AlignTop | Qt::AlignRight;
        else if (flags & TextCenter)
            align = Qt::AlignTop | Qt::AlignHCenter;
        label->setAlignment(align);
        label->setWordWrap(true);
        label->setText(ToQString(text));
        // With the plain-text format, the text is shown literally and never read as rich text.
        label->setTextFormat(Qt::PlainText);
        return label;
    });
}

bool StringGadget(int gadget, int x, int y, int w, int h, const std::string& text)
{
    return Place(gadget, GadgetKind::String, x, y, w, h, [&](QWidget* parent) {
        auto* field = new QLineEdit(ToQString(text), parent);
        // textEdited fires only on user edits, not on setText, so text set by the program raises
        // no event.
        QObject::connect(field, &QLineEdit::textEdited, field, [gadget] { DeliverGadgetEvent(gadget); });
        return field;
    });
}

bool EditorGadget(int gadget, int x, int y, int w, int h, unsigned flags)
{
    return Place(gadget, GadgetKind::Editor, x, y, w, h, [&](QWidget* parent) {
        auto* editor = new QPlainTextEdit(parent);
        editor->setReadOnly(flags & EditorReadOnly);
        QObject::connect(editor, &QPlainTextEdit::textChanged, editor, [gadget] { DeliverGadgetEvent(gadget); });
        return editor;
    });
}

bool ButtonGadget(int gadget, int x, int y, int w, int h, const std::string& text, unsigned flags)
{
    return Place(gadget, GadgetKind::Button, x, y, w, h, [&](QWidget* parent) {
        QPushButton* button = (flags & ButtonMultiLine) ? new WrapButton(parent) : new QPushButton(parent);
        button->setText(ToQString(text));
        // With autoDefault off, the button never becomes a dialog's default button when it gets
        // focus.
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, button, [gadget] { DeliverGadgetEvent(gadget); });
        return button;
    });
}

bool ButtonImageGadget(int gadget, int x, int y, int w, int h, int image)
{
    return Place(gadget, GadgetKind::ButtonImage, x, y, w, h, [&](QWidget* parent) {
        auto* button = new ImageButton(parent);
        // An image number that does not exist leaves the button without a picture.
        if (const QImage* picture = ImageByNumber(image))
            button->SetImage(*picture);
        QObject::connect(button, &QAbstractButton::clicked, button, [gadget] { DeliverGadgetEvent(gadget); });
        return button;
    });
}

bool ImageGadget(int gadget, int x, int y, int w, int h, int image)
{
    // The image is looked up on the GUI thread, and when it exists its size replaces the given w
    // and h.
    const QImage* picture = OnGui([&] { return ImageByNumber(image); });
    if (picture != nullptr) {
        w = picture->width();
        h = picture->height();
    }
    return Place(gadget, GadgetKind::Image, x, y, w, h, [&](QWidget* parent) {
        auto* label = new PictureLabel(gadget, parent);
        if (picture != nullptr)
            label->SetPicture(QPixmap::fromImage(*picture));
        return label;
    });
}

bool CheckBoxGadget(int gadget, int x, int y, int w, int h, const std::string& text)
{
    return Place(gadget, GadgetKind::CheckBox, x, y, w, h, [&](QWidget* parent) {
        auto* box = new QCheckBox(ToQString(text), parent);
        // clicked fires on a user click, not on setChecked, so a state set by the program raises
        // no event.
        QObject::connect(box, &QCheckBox::clicked, box, [gadget] { DeliverGadgetEvent(gadget); });
        return box;
    });
}

bool OptionGadget(int gadget, int x, int y, int w, int h, const std::string& text)
{
    return Place(gadget, GadgetKind::Option, x, y, w, h, [&](QWidget* parent) {
        auto* option = new QRadioButton(ToQString(text), parent);
        // Mutual exclusion comes from the QButtonGroup that Place attaches, which is exclusive by
        // default, not from sibling widgets.
        option->setAutoExclusive(false); // the group decides
        QObject::connect(option, &QRadioButton::clicked, option, [gadget] { DeliverGadgetEvent(gadget); });
        return option;
    });
}

bool ComboBoxGadget(int gadget, int x, int y, int w, int h)
{
    return Place(gadget, GadgetKind::ComboBox, x, y, w, h, [&](QWidget* parent) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(false);
        // activated fires only on a choice by the user, not when the index is set by the program.
        QObject::connect(combo, &QComboBox::activated, combo, [gadget] { DeliverGadgetEvent(gadget); });
        return combo;
    });
}

bool SpinGadget(int gadget, int x, int y, int w, int h, int minimum, int maximum)
{
    return Place(gadget, GadgetKind::Spin, x, y, w, h, [&](QWidget* parent) {
        auto* spin = new QSpinBox(parent);
        spin->setRange(minimum, maximum);
        QObject::connect(spin, &QSpinBox::valueChanged, spin, [gadget] { DeliverGadgetEvent(gadget); });
        return spin;
    });
}

bool PanelGadget(int gadget, int x, int y, int w, int h)
{
    const bool made = Place(gadget, GadgetKind::Panel, x, y, w, h, [&](QWidget* parent) {
        auto* panel = new QTabWidget(parent);
        QObject::connect(panel, &QTabWidget::currentChanged, panel, [gadget] { DeliverGadgetEvent(gadget); });
        return panel;
    });
    // Until a tab is added, gadgets would go onto the panel itself.
    if (made)
        OnGui([&] { PushList(GadgetWindow(gadget), gadget, -1, FindGadget(gadget)->widget); });
    return made;
}

bool ProgressBarGadget(int gadget, int x, int y, int w, int h, int minimum, int maximum)
{
    return Place(gadget, GadgetKind::ProgressBar, x, y, w, h, [&](QWidget* parent) {
        auto* bar = new QProgressBar(parent);
        bar->setRange(minimum, maximum);
        // The bar starts at its minimum with its percentage text hidden.
        bar->setValue(minimum);
        bar->setTextVisible(false);
        return bar;
    });
}

void OpenGadgetList(int gadget, int tab)
{
    OnGui([&] {
        GadgetRecord* record = FindGadget(gadget);
        if (record == nullptr)
            return;
        if (record->kind == GadgetKind::Container) {
            // A container pushes its own widget, like ContainerGadget does.
            PushList(record->window, gadget, -1, record->widget);
        } else if (record->kind == GadgetKind::Panel) {
            auto* panel = static_cast<QTabWidget*>(record->widget.data());
            // A panel pushes the page at index tab. An out-of-range tab, including the default -1,
            // gives a null page, which CurrentList pops on its next use.
            PushList(record->window, gadget, tab, panel->widget(tab));
        }
        // Reset even for gadgets of other kinds, which push nothing, so a following option always
        // starts a new group.
        State().lastCreatedGadget = 0;
    });
}

void CloseGadgetList()
{
    OnGui([] {
        Runtime& rt = State();
        // The bottom list, normally the window's own, is never popped, so extra calls do nothing.
        if (rt.lists.size() > 1)
            rt.lists.pop_back();
        rt.lastCreatedGadget = 0;
    });
}

void FreeGadget(int gadget)
{
    OnGui([&] {
        Runtime& rt = State();
        auto found = rt.gadgets.find(gadget);
        if (found == rt.gadgets.end())
            return;
        // The widget is held in a QPointer before the record is erased. Queued events for this
        // number are removed, so a later gadget with the same number does not receive them.
        // Deleting a widget that is already gone deletes null, which does nothing.
        QPointer<QWidget> widget = found->second.widget;
        rt.gadgets.erase(found);
        std::erase_if(rt.queue, [&](const GuiEvent& event) { return event.gadget == gadget; });
        delete widget.data();
    });
}

bool IsGadget(int gadget)
{
    return GadgetValue(gadget, false, [](GadgetRecord&) { return true; });
}

std::uintptr_t GadgetHandle(int gadget)
{
    return GadgetValue(gadget, std::uintptr_t(0),
                       [](GadgetRecord& r) { return reinterpret_cast<std::uintptr_t>(r.widget.data()); });
}

int GadgetWindow(int gadget)
{
    return GadgetValue(gadget, 0, [](GadgetRecord& r) { return r.window; });
}

void ResizeGadget(int gadget, int x, int y, int w, int h)
{
    WithGadget(gadget, [&](GadgetRecord& r) {
        // Each value equal to GadgetKeep leaves its field unchanged. Example: ResizeGadget(g,
        // GadgetKeep, GadgetKeep, 120, GadgetKeep) changes only the width.
        for (auto [value, field] : {std::pair{x, &r.x}, {y, &r.y}, {w, &r.w}, {h, &r.h}})
            if (value != GadgetKeep)
                *field = value;
        ApplyGeometry(r);
    });
}

int GadgetX(int gadget)
{
    return GadgetValue(gadget, 0, [](GadgetRecord& r) { return r.x; });
}

int GadgetY(int gadget)
{
    return GadgetValue(gadget, 0, [](GadgetRecord& r) { return r.y; });
}

int GadgetWidth(int gadget)
{
    return GadgetValue(gadget, 0, [](GadgetRecord& r) { return r.w; });
}

int GadgetHeight(int gadget)
{
    return GadgetValue(gadget, 0, [](GadgetRecord& r) { return r.h; });
}

void DisableGadget(int gadget, bool disable)
{
    WithGadget(gadget, [&](GadgetRecord& r) {
        // The flag is stored in the record as well as applied to the widget.
        r.disabled = disable;
        r.widget->setEnabled(!disable);
    });
}

void HideGadget(int gadget, bool hide)
{
    WithGadget(gadget, [&](GadgetRecord& r) {
        r.hidden = hide;
        r.widget->setVisible(!hide);
    });
}

void GadgetToolTip(int gadget, const std::string& text)
{
    WithGadget(gadget, [&](GadgetRecord& r) { r.widget->setToolTip(PlainToolTip(ToQString(text))); });
}

void SetActiveGadget(int gadget)
{
    WithGadget(gadget, [](GadgetRecord& r) { r.widget->setFocus(Qt::OtherFocusReason); });
}

} // namespace platform
