#include "model/CurrentTemplate.h"

#include <QThread>

CurrentTemplate::CurrentTemplate(QObject *parent)
    : QObject(parent)
{}

const TemplateValues &CurrentTemplate::values() const
{
    assertOwnThread();
    return m_values;
}

void CurrentTemplate::assign(const TemplateValues &values)
{
    assertOwnThread();
    m_values = values;
    Q_EMIT changed();
}

void CurrentTemplate::assertOwnThread() const
{
    // Only the thread that owns the values may read or change them: a worker
    // that needs them takes a copy before it starts.
    Q_ASSERT_X(QThread::currentThread() == thread(), "CurrentTemplate", "used off its own thread");
}

// Compiled here, not with the other classes' meta-objects, so that linking
// this class brings in only what it uses.
#include "moc_CurrentTemplate.cpp"
