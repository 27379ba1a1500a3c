#include "batch/ResultPreviewWindow.h"

#include "batch/BatesCounter.h"
#include "batch/OutputPreview.h"
#include "batch/ResultImageView.h"
#include "model/PageSelection.h"
#include "platform/Settings.h"
#include "render/PagePicture.h"
#include "sources/SourceList.h"
#include "ui/PasswordDialog.h"
#include "ui/WindowAccessibility.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

ResultPreviewWindow::ResultPreviewWindow(SourceList &sources, QAbstractItemView *sourceView,
                                         TemplateRecordPath recordPath, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_sources(sources)
    , m_sourceView(sourceView)
    , m_recordPath(std::move(recordPath))
{
    setWindowTitle(tr("Output Preview"));
    WindowAccessibility::expose(staticMetaObject);
    auto *layout = new QVBoxLayout(this);
    buildPageArea(layout);
    layout->addLayout(buildPlaceRow());
    layout->addLayout(buildPathRow());
    addShortcuts();
    followTheList();
    resize(560, 510);
    updateButtons();
}

// The page and, under it, the note on the watermark's layer.
void ResultPreviewWindow::buildPageArea(QVBoxLayout *layout)
{
    m_imageView = new ResultImageView(this);
    m_imageView->setAccessibleName(tr("Watermarked page"));
    layout->addWidget(m_imageView, 1);
    m_layerNoteLabel = new QLabel(this);
    m_layerNoteLabel->setObjectName(QStringLiteral("layerNoteLabel"));
    m_layerNoteLabel->setAlignment(Qt::AlignCenter);
    m_layerNoteLabel->setWordWrap(true);
    m_layerNoteLabel->setTextFormat(Qt::PlainText);
    m_layerNoteLabel->hide();
    layout->addWidget(m_layerNoteLabel);
}

// Where in the list and where in the file, apart, above the path.
QHBoxLayout *ResultPreviewWindow::buildPlaceRow()
{
    auto *place = new QHBoxLayout;
    m_fileLabel = new QLabel(this);
    m_fileLabel->setObjectName(QStringLiteral("fileLabel"));
    m_fileLabel->setTextFormat(Qt::PlainText);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setTextFormat(Qt::PlainText);
    place->addWidget(m_fileLabel);
    place->addStretch(1);
    place->addWidget(m_pageLabel);
    return place;
}

// The previewed file's path with Previous and Next.
QHBoxLayout *ResultPreviewWindow::buildPathRow()
{
    auto *row = new QHBoxLayout;
    m_pathField = new QLineEdit(this);
    m_pathField->setReadOnly(true);
    m_pathField->setAccessibleName(tr("Previewed file"));
    // Selectable with the mouse; the arrow keys stay with Previous and Next.
    m_pathField->setFocusPolicy(Qt::ClickFocus);
    m_pathField->setMinimumWidth(60);
    // A path reads left to right in a right-to-left layout too.
    m_pathField->setLayoutDirection(Qt::LeftToRight);
    m_pathField->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    m_previousButton = new QPushButton(QIcon::fromTheme(QStringLiteral("go-previous")), tr("&Previous"), this);
    m_nextButton = new QPushButton(QIcon::fromTheme(QStringLiteral("go-next")), tr("&Next"), this);
    m_previousButton->setToolTip(tr("The file before (Left)"));
    m_nextButton->setToolTip(tr("The file after (Right)"));
    row->addWidget(m_pathField, 1);
    row->addWidget(m_previousButton);
    row->addWidget(m_nextButton);
    connect(m_previousButton, &QPushButton::clicked, this, &ResultPreviewWindow::showPrevious);
    connect(m_nextButton, &QPushButton::clicked, this, &ResultPreviewWindow::showNext);
    return row;
}

// Left and Right step through the list; Escape, Ctrl+W and the desktop's
// own binding close the window.
void ResultPreviewWindow::addShortcuts()
{
    const auto shortcut = [this](const QKeySequence &keys, QPushButton *button) {
        connect(new QShortcut(keys, this), &QShortcut::activated, button, [button] {
            if (button->isEnabled())
                button->click();
        });
    };
    shortcut(QKeySequence(Qt::Key_Left), m_previousButton);
    shortcut(QKeySequence(Qt::Key_Right), m_nextButton);
    QList<QKeySequence> closing = QKeySequence::keyBindings(QKeySequence::Close);
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)})
        if (!closing.contains(keys))
            closing.append(keys);
    auto *closer = new QShortcut(this);
    closer->setKeys(closing);
    connect(closer, &QShortcut::activated, this, &QWidget::close);
}

// Files added or removed meanwhile move the ends of the list; so does a row
// the user selects in it.
void ResultPreviewWindow::followTheList()
{
    connect(&m_sources, &QAbstractItemModel::rowsInserted, this, &ResultPreviewWindow::updateButtons);
    connect(&m_sources, &QAbstractItemModel::rowsRemoved, this, &ResultPreviewWindow::updateButtons);
    connect(&m_sources, &QAbstractItemModel::modelReset, this, &ResultPreviewWindow::updateButtons);
    if (m_sourceView && m_sourceView->selectionModel())
        connect(m_sourceView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &ResultPreviewWindow::updateButtons);
}

// One page at a time (m_drawing): a page asked for meanwhile waits, and one
// asked for after the window is gone is never drawn.
ResultPreviewWindow::~ResultPreviewWindow() = default;

QSize ResultPreviewWindow::windowSizeFor(QSize picture, QSize available)
{
    // Without a picture to measure, the smallest window is used, or less on a smaller screen.
    if (picture.isEmpty())
        return minimumWindowSize.boundedTo(available);
    // The picture as the view shows it: whole, its aspect kept, no larger
    // than the cap and the screen allow, and a tiny page enlarged.
    const QSize room = maxPictureSize.boundedTo(available - framing).expandedTo(QSize(1, 1));
    QSize shown = picture;
    // Enlarging comes before the limit below, so the room available wins over the smallest picture
    // side.
    if (std::max(shown.width(), shown.height()) < minPictureSide)
        shown.scale(QSize(minPictureSide, minPictureSide), Qt::KeepAspectRatio);
    // In a room of 800 x 600, a picture of 1200 x 600 becomes 800 x 400.
    if (shown.width() > room.width() || shown.height() > room.height())
        shown.scale(room, Qt::KeepAspectRatio);
    // The bound by the screen comes last, so it wins over the minimum window size.
    return (shown + framing).expandedTo(minimumWindowSize).boundedTo(available);
}

// Returns -1 when nothing is selected or there is no view to ask; the callers rely on that value
// in their arithmetic.
int ResultPreviewWindow::selectedSourceRow() const
{
    if (!m_sourceView || !m_sourceView->selectionModel())
        return -1;
    const QItemSelectionModel *selection = m_sourceView->selectionModel();
    // The row last clicked among several selected.
    const QModelIndex current = selection->currentIndex();
    // The current row can stay current after it is deselected, with Ctrl and a click for instance,
    // so being current is not enough.
    if (current.isValid() && selection->isRowSelected(current.row()))
        return current.row();
    const QModelIndexList rows = selection->selectedRows();
    if (rows.isEmpty())
        return -1;
    // The selection is not sorted by row: rows picked in the order 7, 3, 5 must still give 3.
    int first = rows.first().row();
    for (const QModelIndex &index : rows)
        first = std::min(first, index.row());
    return first;
}

void ResultPreviewWindow::selectRow(int row)
{
    if (!m_sourceView || !m_sourceView->selectionModel())
        return;
    const QModelIndex index = m_sources.index(row, SourceList::PathColumn);
    // Clearing the other rows and selecting this one whole makes selectedSourceRow() return it
    // from now on.
    m_sourceView->selectionModel()->setCurrentIndex(index,
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_sourceView->scrollTo(index);
}

void ResultPreviewWindow::showSelected()
{
    // Shown before drawing, because fitToPicture() measures the window manager's frame, which a
    // hidden window does not have yet.
    show();
    raise();
    activateWindow();
    int row = selectedSourceRow();
    // With nothing selected the preview starts at the first file. For an empty list showRow()
    // returns at once and what the window shows stays as it was.
    if (row < 0) {
        row = 0;
        if (m_sources.fileCount() > 0)
            selectRow(0);
    }
    showRow(row);
}

void ResultPreviewWindow::showRow(int i)
{
    const int count = m_sources.fileCount();
    if (count == 0)
        return;
    i = std::clamp(i, 0, count - 1);
    const QString path = m_sources.itemAt(i).value_or(SourceItem()).path;

    const QByteArray password = passwordFor(path);
    selectRow(i);
    m_pathField->setText(path);
    m_pathField->setCursorPosition(0);
    m_pathField->setToolTip(path);
    setWindowTitle(tr("%1 - Output Preview").arg(QFileInfo(path).fileName()));
    m_pageLabel->clear();
    m_layerNoteLabel->clear();
    m_layerNoteLabel->hide();
    updateButtons();

    // Whatever was asked for before is not shown any more.
    const quint64 request = ++*m_latestRequest;
    const Result<QString> record = m_recordPath();
    const Result<PageSelection> range = PageSelection::fromSettings();
    if (!record || !range) {
        showDrawn(request, record ? range.failure() : record.failure());
        return;
    }
    // The job the window would run now: the page range, Bates numbers and
    // signatures as Preferences hold them.
    OutputPreview::Request asked;
    asked.source = path;
    asked.recordPath = *record;
    asked.pageRange = *range;
    asked.password = password;
    asked.keepSignatures = Settings::shared().intValue(Preference::keepSignatures) != 0;
    asked.batesNumbers = [paths = m_sources.paths(), i, numbering = BatesNumbering::fromSettings(), range = *range,
                          outputs = OutputSettings::fromSettings()] {
        return BatesCounter::numberingOf(paths, i, numbering, range, outputs);
    };
    asked.timeLimit = pageTimeLimit;
    m_drawingPage = true;
    m_imageView->setCursor(Qt::BusyCursor);
    m_imageView->showMessage(tr("Drawing the watermarked page..."));
    m_imageView->setAccessibleDescription(m_imageView->message());
    m_drawing.start([this, request, latest = m_latestRequest, asked = std::move(asked)] {
        if (latest->load() != request)
            return;
        const auto drawn = std::make_shared<Result<OutputPreview::Page>>(OutputPreview::draw(asked));
        // Delivered before the window goes: its destructor waits for this.
        QMetaObject::invokeMethod(
            this, [this, request, drawn] { showDrawn(request, *drawn); }, Qt::QueuedConnection);
    });
}

QByteArray ResultPreviewWindow::passwordFor(const QString &path)
{
    // Drawn once its password is given, asked again while it is wrong;
    // Cancel shows why it is not drawn. One given before is tried first.
    QByteArray password = m_passwords.value(path);
    for (bool wrongBefore = false; PagePicture::isLocked(path, password); wrongBefore = true) {
        const std::optional<QByteArray> given = PasswordDialog::ask(this, path, wrongBefore);
        if (!given) {
            // The preview says why: no password, or a wrong one.
            m_passwords.remove(path);
            return password;
        }
        password = *given;
    }
    if (!password.isEmpty())
        m_passwords.insert(path, password);
    return password;
}

void ResultPreviewWindow::forgetPasswords()
{
    // Overwritten before they go, where no drawing still shares them.
    for (QByteArray &password : m_passwords)
        password.fill('\0');
    m_passwords.clear();
}

void ResultPreviewWindow::closeEvent(QCloseEvent *event)
{
    forgetPasswords();
    m_sizedByPage = false;
    QWidget::closeEvent(event);
}

void ResultPreviewWindow::showDrawn(quint64 request, const Result<OutputPreview::Page> &drawn)
{
    if (request != m_latestRequest->load())
        return;
    m_drawingPage = false;
    m_imageView->unsetCursor();
    QString note;
    if (drawn) {
        QImage picture = drawn->picture;
        // Shown pixel for pixel, a large page as drawn smaller.
        picture.setDevicePixelRatio(1);
        m_imageView->setImage(picture);
        m_pageLabel->setText(tr("Page %1 of %2").arg(drawn->number).arg(drawn->count));
        m_imageView->setAccessibleDescription(tr("Page %1 of %2 of %3, as its watermarked copy shows it")
                                                  .arg(drawn->number)
                                                  .arg(drawn->count)
                                                  .arg(QFileInfo(m_pathField->text()).fileName()));
        note = drawn->note;
        // Sized by the first page; stepping through pages of other sizes
        // keeps the window where the user's hand and eye are.
        if (!m_sizedByPage)
            fitToPicture(picture.size());
        m_sizedByPage = true;
    } else {
        m_imageView->showMessage(drawn.reason());
        m_imageView->setAccessibleDescription(drawn.reason());
    }
    m_layerNoteLabel->setText(note);
    m_layerNoteLabel->setHidden(note.isEmpty());
    Q_EMIT pageShown();
}

void ResultPreviewWindow::showPrevious()
{
    // With no selection this is -2, raised to 0, the first file.
    showRow(std::max(selectedSourceRow() - 1, 0));
}

void ResultPreviewWindow::showNext()
{
    const int last = m_sources.fileCount() - 1;
    // With no selection, -1 + 1 gives the first file. In an empty list last is -1, and showRow()
    // returns before using it.
    showRow(std::min(selectedSourceRow() + 1, last));
}

void ResultPreviewWindow::updateButtons()
{
    // By the previewed row's place in the list as it is now.
    const int count = m_sources.fileCount();
    const int row = selectedSourceRow();
    m_previousButton->setEnabled(count > 0 && row > 0);
    m_nextButton->setEnabled(count > 0 && row < count - 1);
    // The file shown has its place in the list as it is now; a hidden
    // window has none to keep up to date while a folder of files is added.
    if (!isVisible())
        return;
    const qsizetype shown = m_sources.paths().indexOf(m_pathField->text());
    m_fileLabel->setText(shown < 0 ? QString() : tr("File %1 of %2").arg(shown + 1).arg(count));
}

// Resizes the window for a page of this size and then moves it only as far as needed to keep it on
// its screen.
void ResultPreviewWindow::fitToPicture(QSize picture)
{
    const QScreen *where = screen();
    if (!where)
        return;
    const QRect area = where->availableGeometry();
    // The window manager's frame, known once the window is shown.
    const QSize frame = frameGeometry().size() - geometry().size();
    // Sizes set on a widget leave out the window manager's frame, so the frame is taken off the
    // free area first.
    const QSize available = area.size() - frame;
    // Wide enough for the path and the buttons, unless the screen is not.
    setMinimumSize(minimumWindowSize.boundedTo(available));
    resize(windowSizeFor(picture, available));
    // Kept where it is unless it would reach past the free area.
    const QRect placed(frameGeometry().topLeft(), size() + frame);
    QPoint corner = placed.topLeft();
    // QRect::right() is the last column inside, hence the + 1: in an area 1920 wide from 0, a
    // window 600 wide at x = 1500 moves to 1320. The outer max() lets the left edge win when the
    // window is wider than the area.
    corner.setX(std::max(area.left(), std::min(corner.x(), area.right() + 1 - placed.width())));
    corner.setY(std::max(area.top(), std::min(corner.y(), area.bottom() + 1 - placed.height())));
    if (corner != placed.topLeft())
        move(corner);
}
