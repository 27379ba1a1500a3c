#include "ui/ColorDialog.h"

#include <QColorDialog>

namespace {

// Set: the next chooser answers the scripted value instead of showing.
std::optional<std::optional<QColor>> s_nextColor;

} // namespace

std::optional<QColor> ColorDialog::getColor(QWidget *parent, const QColor &initial, const QString &title)
{
    if (s_nextColor)
        return std::exchange(s_nextColor, std::nullopt).value();
    const QColor chosen = QColorDialog::getColor(initial, parent, title, QColorDialog::ShowAlphaChannel);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

void ColorDialog::setNextColor(std::optional<QColor> color)
{
    s_nextColor = color;
}
