#include "platform/browser.h"

#include "platform/gui_internal.h"
#include "platform/gui_testing.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {
namespace {

std::function<void(const std::string&)>& Opener()
{
    static std::function<void(const std::string&)> opener;
    return opener;
}

} // namespace

bool OpenUrlInBrowser(const std::string& url)
{
    const QString text = gui_detail::ToQString(url);
    if (!text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) &&
        !text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        return false;
    return gui_detail::OnGui([&] {
        if (Opener()) {
            Opener()(url);
            return true;
        }
        const QUrl address(text, QUrl::StrictMode);
        if (!address.isValid())
            return false;
        return QDesktopServices::openUrl(address);
    });
}

void SetBrowserOpener(std::function<void(const std::string& url)> opener)
{
    gui_detail::OnGui([&] { Opener() = std::move(opener); });
}

} // namespace platform
