// The classic look's style.
#include "platform/gui_internal.h"

#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>

namespace platform::gui_detail {
namespace {

// The "Windows" style draws a disabled caption twice, the second copy one pixel down and right
// in the light colour: on a dark back colour that copy makes the caption bolder instead of
// greyed. Drawn once, in the disabled text colour, it looks disabled on any back colour.
class ClassicStyle : public QProxyStyle {
public:
    ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_EtchDisabledText)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

std::unique_ptr<QStyle> MakeClassicStyle()
{
    return std::make_unique<ClassicStyle>();
}

} // namespace platform::gui_detail
