#include "platform/browser.h"

#include "platform/gui_internal.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

bool OpenUrlInBrowser(const std::string& url)
{
    const QString text = gui_detail::ToQString(url);
    if (!text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) &&
        !text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        return false;
    return gui_detail::OnGui([&] {
        if (const auto& open = gui_detail::Hooks().openUrl) {
            open(url);
            return true;
        }
        const QUrl address(text, QUrl::StrictMode);
        if (!address.isValid())
            return false;
        return QDesktopServices::openUrl(address);
    });
}

} // namespace platform
