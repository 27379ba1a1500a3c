#pragma once

#include "model/TemplateValues.h"

#include <QObject>

// The template values the window works with: the editor edits them and the
// previews draw them. The application owns the one instance, on the main
// thread; the renderer, the store and the upgrade answer values and only the
// owner assigns them. A batch job works on a copy of its own.
class CurrentTemplate : public QObject
{
    Q_OBJECT

public:
    explicit CurrentTemplate(QObject *parent = nullptr);

    const TemplateValues &values() const;
    // Replaces the values and tells the listeners.
    void assign(const TemplateValues &values);

Q_SIGNALS:
    void changed();

private:
    void assertOwnThread() const;

    TemplateValues m_values;
};
