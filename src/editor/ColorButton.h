#pragma once

#include <QByteArray>
#include <QColor>
#include <QToolButton>

// A colour swatch that opens the colour chooser. It holds the colour as the
// record stores it, a keyed archive, and gives the archive back unchanged
// until the user picks another colour (a white, CMYK or catalog colour of an
// older record is then kept as it was).
class ColorButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ColorButton(QWidget *parent = nullptr);

    void setArchive(const QByteArray &archive);
    const QByteArray &archive() const { return m_archive; }
    // The colour shown; invalid when the archive cannot be read.
    QColor color() const { return m_color; }

Q_SIGNALS:
    // The user picked a colour; archive() holds it.
    void colorChosen();

private:
    void choose();
    void showColor();

    QByteArray m_archive;
    QColor m_color;
};
