#include "ui/FontDialog.h"

#include <QFontDialog>

namespace {

// Set: the next chooser answers the scripted value instead of showing.
std::optional<std::optional<QFont>> s_nextFont;

} // namespace

std::optional<QFont> FontDialog::getFont(QWidget *parent, const QFont &initial, const QString &title)
{
    if (s_nextFont)
        return std::exchange(s_nextFont, std::nullopt).value();
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent, title);
    if (!ok)
        return std::nullopt;
    return chosen;
}

void FontDialog::setNextFont(std::optional<QFont> font)
{
    s_nextFont = font;
}
