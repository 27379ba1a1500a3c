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
    m_committed = this->value();
}

void NumberField::stepBy(int steps)
{
    setValue(std::trunc(value()) + steps * singleStep());
    commitIfChanged();
}

void NumberField::commitIfChanged()
{
    if (value() == m_committed)
        return;
    m_committed = value();
    Q_EMIT edited();
}
