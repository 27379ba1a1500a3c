/*
 * Tags each step with the number of its run, which close raises, so that later steps stop merging.
 */
#include "editor/ChangeRun.h"

ChangeRun::ChangeRun()
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(pauseMs);
    QObject::connect(&m_pause, &QTimer::timeout, &m_pause, [this] { close(); });
}

QString ChangeRun::stepTag(const QString &key)
{
    if (!m_dragging)
        m_pause.start();
    return QStringLiteral("%1 %2").arg(key).arg(m_number);
}

void ChangeRun::startDrag()
{
    // A pause still running would otherwise end the drag midway.
    close();
    m_dragging = true;
}

void ChangeRun::endDrag()
{
    m_dragging = false;
    close();
}

void ChangeRun::close()
{
    m_pause.stop();
    ++m_number;
}
