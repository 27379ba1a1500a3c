#include "app/window/IconTheme.h"

#include <QStandardPaths>
#include <QStringList>

namespace IconTheme {

// Crisp icons on any desktop: its own theme first, then Breeze. Platforms
// without a desktop theme (offscreen, bare X servers) search no system
// folder, so the freedesktop icon folders are added.
void setUp()
{
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = folder + QStringLiteral("/icons");
        if (!paths.contains(icons))
            paths.append(icons);
    }
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("breeze"));
}

QIcon icon(const char *name, const char *alternative)
{
    const QIcon found = QIcon::fromTheme(QLatin1String(name));
    if (!found.isNull() || !alternative)
        return found;
    return QIcon::fromTheme(QLatin1String(alternative));
}

} // namespace IconTheme
