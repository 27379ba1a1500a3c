#pragma once

#include "batch/OutputPreview.h"
#include "util/Result.h"
#include "util/SerialTasks.h"

#include <QHash>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class SourceList;
class QAbstractItemView;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ResultImageView;

// The first page the page range stamps of one listed file as its
// watermarked copy will show it (OutputPreview), drawn off the main thread;
// under it what stamping says of the file and the layer note of a watermark
// that prints or shows on screen only, which file of the list it is and
// which page, the file's path, and Previous and Next through the source
// list, whose selection moves with the window. The picture shown is always
// the one drawn for the path shown: a file that cannot be drawn or stamped
// shows its reason, never the file before. The window takes its size from
// the first page it shows once opened and keeps it while stepping; the
// password of a protected file is asked once while it stays open, kept in
// memory only and forgotten when it closes.
class ResultPreviewWindow : public QWidget
{
    Q_OBJECT

public:
    // The record of the template to draw, or why there is none.
    using TemplateRecordPath = std::function<Result<QString>()>;

    // The picture the window is sized by is scaled, its aspect kept, to fit
    // the cap and the screen, a tiny one up to a longer side of
    // minPictureSide; the window is framing larger than that, at least
    // minimumWindowSize (the path stays readable), and never larger than its
    // screen's free area, frame included.
    static constexpr QSize maxPictureSize{1280, 800};
    static constexpr QSize framing{80, 150};
    static constexpr int minPictureSide = 400;
    static constexpr QSize minimumWindowSize{560, 300};
    // A page that takes longer to draw is shown as its reason.
    static constexpr std::chrono::milliseconds pageTimeLimit{3000};

    ResultPreviewWindow(SourceList &sources, QAbstractItemView *sourceView, TemplateRecordPath recordPath,
                        QWidget *parent = nullptr);
    // Waits for the page being drawn.
    ~ResultPreviewWindow() override;

    // The window's size for a page picture of that size on a screen whose
    // free area is available.
    static QSize windowSizeFor(QSize picture, QSize available);

    // The window to the front, and a preview of
    // the selected file, or of the first when none is selected.
    void showSelected();
    // Previews the source list's row i (nothing when the list is empty):
    // its path at once, its page once drawn.
    void showRow(int i);
    // Whether the page of the row shown is still being drawn.
    bool isDrawing() const { return m_drawingPage; }
    void showPrevious();
    void showNext();

    ResultImageView *imageView() const { return m_imageView; }
    // Hidden while there is no note for the picture shown.
    QLabel *layerNoteLabel() const { return m_layerNoteLabel; }
    // "Page 3 of 12": the page shown; empty while none is.
    QLabel *pageLabel() const { return m_pageLabel; }
    // "File 2 of 5": the file's place in the source list.
    QLabel *fileLabel() const { return m_fileLabel; }
    QLineEdit *pathField() const { return m_pathField; }
    QPushButton *previousButton() const { return m_previousButton; }
    QPushButton *nextButton() const { return m_nextButton; }

Q_SIGNALS:
    // The page of the row shown, or why there is none, is shown.
    void pageShown();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildPageArea(QVBoxLayout *layout);
    QHBoxLayout *buildPlaceRow();
    QHBoxLayout *buildPathRow();
    void addShortcuts();
    void followTheList();
    // The password of path to draw it with, asked for unless one given
    // before still opens it: empty for a file without one, the last one
    // tried when cancelled.
    QByteArray passwordFor(const QString &path);
    void forgetPasswords();
    // Shows what was drawn for request, unless another was asked for since.
    void showDrawn(quint64 request, const Result<OutputPreview::Page> &drawn);
    int selectedSourceRow() const;
    void selectRow(int row);
    void updateButtons();
    void fitToPicture(QSize picture);

    SourceList &m_sources;
    QPointer<QAbstractItemView> m_sourceView;
    TemplateRecordPath m_recordPath;
    ResultImageView *m_imageView;
    QLabel *m_layerNoteLabel;
    QLabel *m_pageLabel;
    QLabel *m_fileLabel;
    QLineEdit *m_pathField;
    QPushButton *m_previousButton;
    QPushButton *m_nextButton;
    // The page asked for last, counted; a drawing that has not begun yet
    // checks it too.
    std::shared_ptr<std::atomic<quint64>> m_latestRequest = std::make_shared<std::atomic<quint64>>(0);
    bool m_drawingPage = false;
    // Sized by a page since the window opened: stepping keeps the size.
    bool m_sizedByPage = false;
    // The passwords given since the window opened, by path.
    QHash<QString, QByteArray> m_passwords;
    // Last, so that it goes first: a drawing still running may use the rest.
    SerialTasks m_drawing;
};
