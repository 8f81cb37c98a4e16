// Gadget texts, states and items. Nothing set here raises an event: signals are blocked
// while the program changes a gadget.
#include "platform/gui_internal.h"
#include "platform/gui_widgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>

#include <algorithm>

namespace platform {
namespace gui_detail {
namespace {

// Converts the text and normalises its line ends, CRLF first and then lone CR, so "a\r\nb\rc"
// becomes "a\nb\nc". Doing the lone CR first would turn each CRLF into two breaks.
QString EditorText(const std::string& text)
{
    QString shown = ToQString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// Option gadgets are taken to be QRadioButtons. Exclusivity is lifted only around an uncheck, so
// checking still goes through the exclusive group, which unchecks the group's previous button.
void SetOptionChecked(GadgetRecord& record, bool checked)
{
    auto* option = static_cast<QRadioButton*>(record.widget.data());
    QButtonGroup* group = record.optionGroup;
    // An exclusive group refuses to clear its checked button.
    if (group != nullptr && !checked)
        group->setExclusive(false);
    option->setChecked(checked);
    if (group != nullptr && !checked)
        group->setExclusive(true);
}

} // namespace
} // namespace gui_detail

using namespace gui_detail;

// Each kind maps the text onto its own property; kinds without a case are left as they are. The
// blocker lasts until the lambda returns, so each branch's change is made silently.
void SetGadgetText(int gadget, const std::string& text)
{
    WithGadget(gadget, [&](GadgetRecord& record) {
        QWidget* widget = record.widget;
        const QSignalBlocker quiet(widget);
        switch (record.kind) {
        case GadgetKind::Text:
            static_cast<QLabel*>(widget)->setText(ToQString(text));
            break;
        case GadgetKind::Frame:
            // A Frame whose widget is not a QGroupBox has no title and is left unchanged.
            if (auto* box = qobject_cast<QGroupBox*>(widget))
                box->setTitle(ToQString(text));
            break;
        case GadgetKind::String:
            static_cast<QLineEdit*>(widget)->setText(ToQString(text));
            break;
        case GadgetKind::Editor:
            static_cast<QPlainTextEdit*>(widget)->setPlainText(EditorText(text));
            break;
        case GadgetKind::Button:
        case GadgetKind::CheckBox:
        case GadgetKind::Option:
            static_cast<QAbstractButton*>(widget)->setText(ToQString(text));
            break;
        case GadgetKind::ComboBox: {
            auto* combo = static_cast<QComboBox*>(widget);
            // findText gives -1 when no item matches exactly, so an unknown text clears the
            // selection; it never adds an item.
            combo->setCurrentIndex(combo->findText(ToQString(text), Qt::MatchExactly));
            break;
        }
        case GadgetKind::Spin: {
            bool ok = false;
            // Whitespace around the number is accepted, as in " 42 ". Text that is not a number
            // leaves the value unchanged.
            const int value = ToQString(text).trimmed().toInt(&ok);
            if (ok)
                static_cast<QSpinBox*>(widget)->setValue(value);
            break;
        }
        case GadgetKind::Panel: {
            auto* panel = static_cast<QTabWidget*>(widget);
            // Only the tab being shown is renamed.
            panel->setTabText(panel->currentIndex(), ToQString(text));
            break;
        }
        default:
            break;
        }
    });
}

// Reads the same property that SetGadgetText writes, with a few differences on the way back.
// Editor text set with LF comes back with CRLF. A ComboBox text that matched no item reads back
// empty. A Spin gives its display text.
std::string GetGadgetText(int gadget)
{
    return GadgetValue(gadget, std::string(), [&](GadgetRecord& record) -> std::string {
        QWidget* widget = record.widget;
        switch (record.kind) {
        case GadgetKind::Text:
            return FromQString(static_cast<QLabel*>(widget)->text());
        case GadgetKind::Frame:
            if (auto* box = qobject_cast<QGroupBox*>(widget))
                return FromQString(box->title());
            return {};
        case GadgetKind::String:
            return FromQString(static_cast<QLineEdit*>(widget)->text());
        case GadgetKind::Editor: {
            // The raw text: the plain-text form would turn no-break spaces into spaces, and so
            // change what the user did not edit. Lines are separated by paragraph marks, and a
            // line separator (Shift+Enter) shows as a line break too.
            QString text = static_cast<QPlainTextEdit*>(widget)->document()->toRawText();
            // Each separator becomes CRLF, so the order of the two replacements makes no
            // difference: "a" ParagraphSeparator "b" gives "a\r\nb".
            text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
            text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
            return FromQString(text);
        }
        case GadgetKind::Button:
        case GadgetKind::CheckBox:
        case GadgetKind::Option:
            return FromQString(static_cast<QAbstractButton*>(widget)->text());
        case GadgetKind::ComboBox:
            return FromQString(static_cast<QComboBox*>(widget)->currentText());
        case GadgetKind::Spin:
            // QSpinBox::text() includes any prefix and suffix, unlike value().
            return FromQString(static_cast<QSpinBox*>(widget)->text());
        case GadgetKind::Panel: {
            auto* panel = static_cast<QTabWidget*>(widget);
            return FromQString(panel->tabText(panel->currentIndex()));
        }
        default:
            return {};
        }
    });
}

// A positive state checks the gadget, and zero or a negative state unchecks it. An out-of-range
// index clears a ComboBox's selection but leaves a Panel on its current tab.
void SetGadgetState(int gadget, std::int64_t state)
{
    WithGadget(gadget, [&](GadgetRecord& record) {
        QWidget* widget = record.widget;
        const QSignalBlocker quiet(widget);
        switch (record.kind) {
        case GadgetKind::CheckBox:
            static_cast<QCheckBox*>(widget)->setChecked(state > 0);
            break;
        case GadgetKind::Option:
            SetOptionChecked(record, state > 0);
            break;
        case GadgetKind::ComboBox: {
            auto* combo = static_cast<QComboBox*>(widget);
            // With 3 items, a state of 2 selects the third; a state of 3 or -1 gives index -1, no
            // selection.
            combo->setCurrentIndex(state >= 0 && state < combo->count() ? int(state) : -1);
            break;
        }
        case GadgetKind::Spin: {
            // Clamped before it is narrowed: a value beyond int would wrap (2^32 showed 0).
            auto* spin = static_cast<QSpinBox*>(widget);
            spin->setValue(int(std::clamp<std::int64_t>(state, spin->minimum(), spin->maximum())));
            break;
        }
        case GadgetKind::Panel: {
            auto* panel = static_cast<QTabWidget*>(widget);
            if (state >= 0 && state < panel->count())
                panel->setCurrentIndex(int(state));
            break;
        }
        case GadgetKind::ProgressBar: {
            auto* bar = static_cast<QProgressBar*>(widget);
            // Clamped before narrowing, as with Spin: in a 0..100 bar, -5 shows 0 and 150 shows
            // 100.
            bar->setValue(int(std::clamp<std::int64_t>(state, bar->minimum(), bar->maximum())));
            break;
        }
        default:
            break;
        }
    });
}

// Mirrors SetGadgetState. A ComboBox with no selection or a Panel with no tabs reads -1, and a
// kind without a case reads 0.
std::int64_t GetGadgetState(int gadget)
{
    return GadgetValue(gadget, std::int64_t(), [&](GadgetRecord& record) -> std::int64_t {
        QWidget* widget = record.widget;
        switch (record.kind) {
        case GadgetKind::CheckBox:
        case GadgetKind::Option:
            return static_cast<QAbstractButton*>(widget)->isChecked() ? 1 : 0;
        case GadgetKind::ComboBox:
            return static_cast<QComboBox*>(widget)->currentIndex();
        case GadgetKind::Spin:
            return static_cast<QSpinBox*>(widget)->value();
        case GadgetKind::Panel:
            return static_cast<QTabWidget*>(widget)->currentIndex();
        case GadgetKind::ProgressBar:
            return static_cast<QProgressBar*>(widget)->value();
        default:
            return 0;
        }
    });
}

void AddGadgetItem(int gadget, int position, const std::string& text)
{
    WithGadget(gadget, [&](GadgetRecord& record) {
        const QSignalBlocker quiet(record.widget);
        if (record.kind == GadgetKind::ComboBox) {
            auto* combo = static_cast<QComboBox*>(record.widget.data());
            const bool noneSelected = combo->currentIndex() < 0;
            // A negative position appends: with 3 items, -1 inserts at index 3.
            combo->insertItem(position < 0 ? combo->count() : position, ToQString(text));
            // Adding to an empty combo makes the new item current, so an empty selection is
            // restored afterwards.
            if (noneSelected) // a new item is not chosen by being added
                combo->setCurrentIndex(-1);
        } else if (record.kind == GadgetKind::Panel) {
            auto* panel = static_cast<QTabWidget*>(record.widget.data());
            // Gadget number 0 means the page never reports clicks. insertTab makes the page a
            // child of the tab widget.
            auto* page = new ContainerSurface(0, nullptr);
            // Pages are button-face coloured, as in the classic look, whatever the panel's style.
            page->SetBack(QApplication::palette().color(QPalette::Button));
            const int tab = panel->insertTab(position < 0 ? panel->count() : position, page, ToQString(text));
            // Gadgets made next go onto the new page while the panel's list is current.
            Runtime& rt = State();
            // The new page is used only when the panel's own list is the innermost one; that list
            // is then pointed at the new page and its tab index.
            if (!rt.lists.empty() && rt.lists.back().gadget == gadget) {
                rt.lists.back().tab = tab;
                rt.lists.back().parent = page;
            }
            // Cleared here, as OpenWindow clears it when it starts a new gadget list.
            rt.lastCreatedGadget = 0;
        }
    });
}

// Only ComboBox items are removed; a Panel's tabs stay.
void ClearGadgetItems(int gadget)
{
    WithGadget(gadget, [&](GadgetRecord& record) {
        const QSignalBlocker quiet(record.widget);
        if (record.kind == GadgetKind::ComboBox)
            static_cast<QComboBox*>(record.widget.data())->clear();
    });
}

} // namespace platform
