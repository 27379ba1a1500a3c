#pragma once

#include <QString>
#include <QTimer>

// Which of the editor's saved changes become one undo step: the steps of
// one control (arrow keys, Page keys, the wheel) that follow each other
// with no pause longer than pauseMs, as a run of typing does, and all the
// moves of one slider drag, however long it rests. The editor closes a run
// where the next change must stand apart (an undo, another record).
class ChangeRun
{
public:
    static constexpr int pauseMs = 1000;

    ChangeRun();
    Q_DISABLE_COPY_MOVE(ChangeRun)

    // The merge tag of a step of key: the last step's while the run lasts.
    // Each step outside a drag starts the pause anew.
    QString stepTag(const QString &key);
    // A drag is a run of its own, from its press to its release.
    void startDrag();
    void endDrag();
    void close();

private:
    QTimer m_pause;
    int m_number = 0;
    bool m_dragging = false;
};
