// Files, folders and web addresses opened for the user, with an alert when
// the desktop could not.
#pragma once

#include "util/Alert.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QUrl>

// Opens through Workspace what the user asked for. When no program could
// (no file manager, no browser), it says so in an alert that names the path
// or the address, so that the user can copy it and open it another way.
class DesktopOpener
{
    Q_DECLARE_TR_FUNCTIONS(DesktopOpener)

public:
    // Alerts are told through tell; none once context is gone, since the
    // desktop may answer late.
    DesktopOpener(AskUser tell, QObject *context);

    // The file selected in the file manager, or its folder opened.
    void showInFolder(const QString &path) const;
    void openFile(const QString &path) const;
    void openUrl(const QUrl &url) const;

private:
    // The alerts for a request no program took.
    static Alert notShownAlert(const QString &path);
    static Alert notOpenedAlert(const QString &path);
    static Alert addressNotOpenedAlert(const QUrl &url);
    // What becomes of the answer: the alert when the request failed.
    std::function<void(bool)> tellIfFailed(const Alert &failure) const;

    AskUser m_tell;
    QPointer<QObject> m_context;
};
