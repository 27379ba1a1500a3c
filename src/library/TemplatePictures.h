#pragma once

#include "util/SerialTasks.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <memory>

class TemplateStore;

// The pictures the template list shows: each template as its watermark
// would stamp a page, its text or picture placed and coloured on a small
// white page with a thin border, drawn at the screen's pixel ratio. Only the
// rows the list paints ask, and a picture is drawn off the main thread when
// first asked for, so a long list never waits for its pictures; it is kept
// until its record changes or the ratio asked for does. The thumbnail files
// of the library are not touched. Main thread only.
class TemplatePictures : public QObject
{
    Q_OBJECT

public:
    // The page's height in the list, in device-independent pixels.
    static constexpr int pageHeight = 104;

    explicit TemplatePictures(TemplateStore &store, QObject *parent = nullptr);
    // Waits for the picture being drawn.
    ~TemplatePictures() override;

    // The picture of the template name at ratio pixels per device-independent
    // pixel: the one drawn last, a blank page before the first; asking for
    // one that is not current starts drawing it.
    QImage picture(const QString &name, qreal ratio);
    // Whether some picture asked for is still being drawn.
    bool isDrawing() const;

    // The template of the record drawn on the blank page: the drawing itself.
    static QImage draw(const QString &recordPath, qreal ratio);
    // The page without a template.
    static QImage blankPage(qreal ratio);

Q_SIGNALS:
    // A new picture of name is there to show.
    void pictureChanged(const QString &name);

private:
    struct Entry
    {
        QImage picture;
        qreal ratio = 0;
        bool current = false;
        // The drawing started last, so that one made for an older record is
        // not taken for the current one.
        quint64 drawing = 0;
        bool isDrawing = false;
    };

    void startDrawing(const QString &name, Entry &entry, qreal ratio);
    void takeDrawn(const QString &name, quint64 drawing, qreal ratio, const QImage &picture);
    void recordsChanged(const QStringList &names);
    void forgetUnlisted();

    TemplateStore &m_store;
    QHash<QString, Entry> m_entries;
    quint64 m_drawings = 0;
    // Last, so that it goes first: a drawing still running may use the rest.
    SerialTasks m_drawing;
};
