/*
 * Turns one ControlSpec row into a control in whatever gadget list is current. The caller must
 * therefore open the parent's list first and pass rows in creation order. The row's kind chooses
 * the platform constructor and its style, and the optional fields are applied afterwards. Texts
 * come from the language table, under keys built from the window name and the row name.
 */
#include "app/control_table.h"

#include "app/gadget_colors.h"
#include "core/language.h"

#include <string>

namespace app {

void CreateControl(const ControlSpec& c, std::string_view window)
{
    // The key is built for every row, because the tooltip key is derived from it even when the
    // control has no text key. For example, Principal and ButtonDonar give
    // Gadget_Principal_ButtonDonar and Gadget_Principal_ButtonDonar_ToolTip.
    const std::string key = "Gadget_" + std::string(window) + "_" + c.name;
    // Rows without a text key get an empty text.
    const std::string text = c.textKey ? core::LangText(key) : std::string();
    switch (c.kind) {
    case Kind::ContainerThin:
        platform::ContainerGadget(c.gadget, c.x, c.y, c.w, c.h, platform::ContainerThinBorder);
        break;
    case Kind::ContainerPlain:
        platform::ContainerGadget(c.gadget, c.x, c.y, c.w, c.h, platform::ContainerBorderless);
        break;
    case Kind::FrameSunken:
        platform::FrameGadget(c.gadget, c.x, c.y, c.w, c.h, text, platform::FrameSunken);
        break;
    case Kind::GroupBox:
        platform::FrameGadget(c.gadget, c.x, c.y, c.w, c.h, text, platform::FrameGroupBox);
        break;
    case Kind::Label:
        platform::TextGadget(c.gadget, c.x, c.y, c.w, c.h, text, platform::TextLeft);
        break;
    case Kind::LabelRight:
        platform::TextGadget(c.gadget, c.x, c.y, c.w, c.h, text, platform::TextRight);
        break;
    case Kind::LabelCentred:
        platform::TextGadget(c.gadget, c.x, c.y, c.w, c.h, text, platform::TextCenter);
        break;
    case Kind::StringField:
        platform::StringGadget(c.gadget, c.x, c.y, c.w, c.h, text);
        break;
    case Kind::CheckBox:
        platform::CheckBoxGadget(c.gadget, c.x, c.y, c.w, c.h, text);
        break;
    case Kind::Option:
        platform::OptionGadget(c.gadget, c.x, c.y, c.w, c.h, text);
        break;
    case Kind::Spin:
        // Every spin row gets the fixed range 0 to 99999.
        platform::SpinGadget(c.gadget, c.x, c.y, c.w, c.h, 0, 99999);
        break;
    case Kind::Panel:
        platform::PanelGadget(c.gadget, c.x, c.y, c.w, c.h);
        break;
    case Kind::ComboBox:
        platform::ComboBoxGadget(c.gadget, c.x, c.y, c.w, c.h);
        break;
    case Kind::ImageButton:
        platform::ButtonImageGadget(c.gadget, c.x, c.y, c.w, c.h, c.image);
        break;
    case Kind::Picture:
        platform::ImageGadget(c.gadget, c.x, c.y, c.w, c.h, c.image);
        break;
    case Kind::EditorEditable:
        platform::EditorGadget(c.gadget, c.x, c.y, c.w, c.h, platform::EditorEditable);
        // The editable editor gets its text after creation, since its constructor takes none.
        platform::SetGadgetText(c.gadget, text);
        break;
    case Kind::EditorReadOnly:
        // The read-only editor is created empty; the row's text is not used.
        platform::EditorGadget(c.gadget, c.x, c.y, c.w, c.h, platform::EditorReadOnly);
        break;
    case Kind::Button:
        platform::ButtonGadget(c.gadget, c.x, c.y, c.w, c.h, text, platform::ButtonSingleLine);
        break;
    case Kind::ButtonWrapping:
        platform::ButtonGadget(c.gadget, c.x, c.y, c.w, c.h, text, platform::ButtonMultiLine);
        break;
    case Kind::ProgressBar:
        platform::ProgressBarGadget(c.gadget, c.x, c.y, c.w, c.h, 0, 100);
        break;
    }
    // The font comes first, then the own back and text colours. The registered colours are applied
    // last.
    if (c.font)
        platform::SetGadgetFont(c.gadget, c.font->face, c.font->points, c.font->style);
    if (c.ownBack)
        platform::SetGadgetColor(c.gadget, platform::ColorKind::Back, *c.ownBack);
    if (c.ownText)
        platform::SetGadgetColor(c.gadget, platform::ColorKind::Front, *c.ownText);
    if (c.registered)
        RegisterGadgetColors(c.gadget, c.registered->text, c.registered->back);
    // The tooltip text is looked up only here, under the key with _ToolTip appended.
    if (c.tooltipKey)
        platform::GadgetToolTip(c.gadget, core::LangText(key + "_ToolTip"));
}

} // namespace app
