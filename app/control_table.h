#pragma once
// The windows' controls described as tables: one row per control, created in table order
// with its text from the language texts, its font and its colours.
#include "platform/gui.h"

#include <optional>
#include <string_view>

namespace app {

enum class Kind {
    ContainerThin,
    ContainerPlain,
    FrameSunken,
    Label,
    LabelRight,
    LabelCentred,
    StringField,
    CheckBox,
    Spin,
    Panel,
    ComboBox,
    ImageButton,
    Picture,
    Option,
    GroupBox,
    EditorEditable,
    EditorReadOnly,
    Button,
    ButtonWrapping,
    ProgressBar, // range 0 to 100
};

struct Font {
    const char* face;
    int points;
    unsigned style;
};

struct Colors {
    platform::Colorref text;
    platform::Colorref back;
};

// One control of a window. `parent` is 0 for the window, or a container, or a panel with
// `tab` (0-based). Text and tooltip come from the keys Gadget_<window>_<name>[_ToolTip].
struct ControlSpec {
    int gadget;
    Kind kind;
    int parent;
    int tab;
    int x, y, w, h;
    const char* name;
    bool textKey;
    bool tooltipKey;
    std::optional<Font> font;
    std::optional<platform::Colorref> ownText;
    std::optional<platform::Colorref> ownBack;
    std::optional<Colors> registered;
    int image;
};

// Creates the control in the current gadget list, sets its text (from its key, when it has
// one), font, own colours, registered colours and tooltip. `window` names the window in the
// language keys ("Principal", "Update").
void CreateControl(const ControlSpec& c, std::string_view window);

} // namespace app
