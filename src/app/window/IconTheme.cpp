#include "app/window/IconTheme.h"

#include <QGuiApplication>
#include <QPalette>
#include <QStandardPaths>
#include <QStringList>

namespace IconTheme {
namespace {

// Breeze draws dark icons for light windows and Breeze Dark light ones.
QString breezeFor(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128 ? QStringLiteral("breeze-dark") : QStringLiteral("breeze");
}

} // namespace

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
    // Breeze stands in where the desktop names no theme, and for icons its
    // theme lacks, in the variant that reads on the window's palette.
    const QString breeze = breezeFor(QGuiApplication::palette());
    QIcon::setFallbackThemeName(breeze);
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(breeze);
}

QIcon icon(const char *name, const char *alternative)
{
    const QIcon found = QIcon::fromTheme(QLatin1String(name));
    if (!found.isNull() || !alternative)
        return found;
    return QIcon::fromTheme(QLatin1String(alternative));
}

} // namespace IconTheme
