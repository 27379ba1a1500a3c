#pragma once

#include <QString>
#include <QVariant>
#include <variant>

class ColorButton;
class EditedRecord;
class NumberField;
class QCheckBox;
class QComboBox;
class QLineEdit;
class ValueSlider;

// A control of the template editor that shows one key of the record and
// takes the user's edit of it. The form shows a record through these and
// the editor saves through the same ones, so a field is named once.
struct FieldBinding
{
    using Control = std::variant<QLineEdit *, QCheckBox *, ColorButton *, QComboBox *, NumberField *, ValueSlider *>;
    // How a number field or slider shows the stored value, and how its value
    // is stored: the output reads some numbers whole, some as floats.
    struct Number
    {
        double (*shown)(const QVariant &stored);
        void (*store)(EditedRecord &record, const QString &key, double value);
    };

    Control control;
    const QString *key;
    // The change's name on the undo stack, translated as the editor's.
    const char *change;
    // For number fields and sliders only.
    const Number *number = nullptr;
    // For a choice: the item data selected when the stored value names no
    // item; -1 selects none.
    int fallback = -1;
};
