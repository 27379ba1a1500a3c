/*
 * Keeps the last value shown or reported in m_committed and sends edited() only when the current
 * value differs from it. Typing, stepping and commit() all end in that one comparison.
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
    connect(this, &QAbstractSpinBox::editingFinished, this, &NumberField::commitIfChanged);
}

void NumberField::showValue(double value)
{
    const QSignalBlocker blocker(this);
    setValue(value);
    // Read back, because setValue clamps to the range and rounds: 12.346 in a field of two
    // decimals is kept as 12.35.
    m_committed = this->value();
}

void NumberField::commit()
{
    interpretText();
    commitIfChanged();
}

void NumberField::stepBy(int steps)
{
    // trunc goes towards zero, so -12.7 stepped up gives -11.
    setValue(std::trunc(value()) + steps * singleStep());
    commitIfChanged();
}

// Still being typed: the editing's end puts the last value back.
QValidator::State NumberField::validate(QString &text, int &position) const
{
    if (hasGroupSeparator(text))
        return QValidator::Intermediate;
    return QDoubleSpinBox::validate(text, position);
}

// QDoubleSpinBox's own fixup drops group separators, which would take
// "12,5" as 125.
void NumberField::fixup(QString &text) const
{
    if (!hasGroupSeparator(text))
        QDoubleSpinBox::fixup(text);
}

bool NumberField::hasGroupSeparator(const QString &text) const
{
    const QString group = locale().groupSeparator();
    // A locale without a group separator has nothing to refuse.
    return !group.isEmpty() && group != locale().decimalPoint() && text.contains(group);
}

void NumberField::commitIfChanged()
{
    if (value() == m_committed)
        return;
    m_committed = value();
    Q_EMIT edited();
}
