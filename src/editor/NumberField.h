#pragma once

#include <QDoubleSpinBox>

// A number field with its stepper. Typing writes nothing until the editing
// ends (Return, Tab, loss of focus); a step starts from the integer part of
// the value, so 12.7 stepped up gives 13. edited() tells each change the
// user made, and only those.
class NumberField : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit NumberField(QWidget *parent = nullptr);

    // Shows value without telling edited().
    void showValue(double value);

    void stepBy(int steps) override;

Q_SIGNALS:
    void edited();

private:
    void commitIfChanged();

    double m_committed = 0;
};
