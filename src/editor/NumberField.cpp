/*
 * Reports a user's change of a number once, when typing ends or a step is made. Both routes end in
 * commitIfChanged, which compares the value with the one last told or shown. Typed text passes
 * validate on the way and fixup at the end, so that a separator cannot change its meaning.
 */
#include "editor/NumberField.h"

#include <QSignalBlocker>
#include <cmath>

NumberField::NumberField(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    setKeyboardTracking(false);
    setAccelerated(true);
    setAlignment(Qt::AlignRight);
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] { commitIfChanged(); });
}

void NumberField::showValue(double value)
{
    const QSignalBlocker blocker(this);
    setValue(value);
    // Read back, since setValue rounds to the field's decimals and clamps to its range; keeping
    // the raw argument could make the next end of editing tell a change nobody made.
    m_committed = this->value();
}

void NumberField::commit()
{
    interpretText();
    commitIfChanged();
}

void NumberField::stepBy(int steps)
{
    setValue(std::trunc(value()) + steps * singleStep());
    commitIfChanged(true);
}

// Still being typed: the editing's end puts the last value back, or, for a
// fraction in a field of whole numbers, keeps its integer part.
QValidator::State NumberField::validate(QString &text, int &position) const
{
    if (hasGroupSeparator(text))
        return QValidator::Intermediate;
    if (QString whole = withoutFraction(text); whole != text) {
        // The shortened copy is judged with the cursor at its own end, as the real position may
        // lie beyond it.
        int end = int(whole.size());
        return QDoubleSpinBox::validate(whole, end) == QValidator::Invalid ? QValidator::Invalid
                                                                           : QValidator::Intermediate;
    }
    return QDoubleSpinBox::validate(text, position);
}

// QDoubleSpinBox's own fixup drops group separators, which would take
// "12,5" as 125.
void NumberField::fixup(QString &text) const
{
    if (hasGroupSeparator(text))
        return;
    text = withoutFraction(text);
    QDoubleSpinBox::fixup(text);
}

// "-0.5" cut to "-0" is 0, not a negative zero shown as "-0".
double NumberField::valueFromText(const QString &text) const
{
    return QDoubleSpinBox::valueFromText(text) + 0.0;
}

bool NumberField::hasGroupSeparator(const QString &text) const
{
    const QString group = locale().groupSeparator();
    return !group.isEmpty() && group != locale().decimalPoint() && text.contains(group);
}

QString NumberField::withoutFraction(const QString &text) const
{
    const QString point = locale().decimalPoint();
    const qsizetype at = text.indexOf(point);
    if (decimals() > 0 || at < 0)
        return text;
    // Only the point and its digits go, so a suffix stays: "12.7 pt" becomes "12 pt".
    qsizetype end = at + point.size();
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return text.left(at) + text.mid(end);
}

void NumberField::commitIfChanged(bool stepped)
{
    if (value() == m_committed)
        return;
    // Both are set before the signal, as a handler may ask wasStepped or commit again.
    m_committed = value();
    m_stepped = stepped;
    Q_EMIT edited();
}
