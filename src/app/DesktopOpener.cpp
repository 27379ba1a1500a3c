#include "app/DesktopOpener.h"

#include "app/Workspace.h"

#include <QFileInfo>

DesktopOpener::DesktopOpener(AskUser tell, QObject *context)
    : m_tell(std::move(tell))
    , m_context(context)
{}

void DesktopOpener::showInFolder(const QString &path) const
{
    Workspace::shared().selectFile(path, tellIfFailed(notShownAlert(path)));
}

void DesktopOpener::openFile(const QString &path) const
{
    Workspace::shared().openFile(path, tellIfFailed(notOpenedAlert(path)));
}

void DesktopOpener::openUrl(const QUrl &url) const
{
    Workspace::shared().openUrl(url, tellIfFailed(addressNotOpenedAlert(url)));
}

// The path or address on a line of its own, where it is easy to copy.
Alert DesktopOpener::notShownAlert(const QString &path)
{
    return Alert::notice(QString(), tr("No file manager could show this file in its folder:\n\n%1").arg(path));
}

Alert DesktopOpener::notOpenedAlert(const QString &path)
{
    const QString text = QFileInfo(path).isDir() ? tr("No file manager could open this folder:\n\n%1")
                                                 : tr("No program could open this file:\n\n%1");
    return Alert::notice(QString(), text.arg(path));
}

Alert DesktopOpener::addressNotOpenedAlert(const QUrl &url)
{
    // Without a password a link might hold.
    return Alert::notice(QString(), tr("No web browser could open this address:\n\n%1").arg(url.toDisplayString()));
}

std::function<void(bool)> DesktopOpener::tellIfFailed(const Alert &failure) const
{
    return [tell = m_tell, context = m_context, failure](bool opened) {
        if (!opened && context && tell)
            tell(failure);
    };
}
