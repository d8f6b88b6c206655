#include "weblink.h"

#include <QDesktopServices>

QUrl webAddress(const QString& link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty())
        return {};
    return url;
}

bool openWebLink(const QString& link)
{
    return openWebLink(webAddress(link));
}

bool openWebLink(const QUrl& url)
{
    const QUrl checked = webAddress(url.toString(QUrl::FullyEncoded));
    return checked.isValid() && QDesktopServices::openUrl(checked);
}
