#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// The editor's live preview: the sample page (SamplePage) with the template of the
// record being edited drawn on it, and under it why its picture cannot be
// drawn and the layer note of a watermark that prints or shows on screen
// only. It keeps no template
// state: the record is read from disk at every drawing, so it shows what was
// last saved.
class WatermarkView : public QWidget
{
    Q_OBJECT

public:
    explicit WatermarkView(QWidget *parent = nullptr);

    // The record drawn; empty draws the sample page alone.
    void setRecord(const QString &recordPath);
    // The sample page is as large as the first page of this PDF, or, for
    // none or one that cannot be read, the paper of the user's locale
    // (SamplePage).
    void setSampleSource(const QString &pdfPath);
    // The sample page's size in points.
    QSize samplePageSize() const;
    // Where the page is drawn: the largest rectangle of the sample's aspect
    // ratio that fits above the note, centred.
    QRect pageRect() const;
    // The layer's note at the last drawing (WatermarkRenderer::layerNote).
    QString layerNote() const { return m_layerNote; }
    // All that is written under the page at the last drawing
    // (DrawnWatermark::note), and where; empty without a note.
    QString note() const { return m_note; }
    QRect noteRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_samplePage;
    QString m_recordPath;
    QString m_layerNote;
    QString m_note;
};
