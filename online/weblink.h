#pragma once
// Opening a page or a link in the user's default browser. Only http and https addresses
// open: a link from the network that names a file, a program or a shell command is ignored.

#include <QString>
#include <QUrl>

// The link as a web address, or an invalid QUrl when it is not an http(s) URL with a host.
QUrl webAddress(const QString& link);

// Opens an http(s) link with the desktop's browser; returns false (and opens nothing)
// for anything else or when no browser could be started.
bool openWebLink(const QString& link);
bool openWebLink(const QUrl& url);
