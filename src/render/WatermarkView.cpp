/*
 * Paints the sample page with the saved template composed on it, and any note beneath. The setters
 * change what is to be drawn and ask for a repaint; the paint event then has drawWatermark load
 * the record, keeps the notes it returns and lays out page and note from them. Between paints the
 * two rectangles therefore combine the last drawing's note with the widget's current size.
 */
#include "render/WatermarkView.h"

#include "render/PagePicture.h"
#include "render/SamplePage.h"
#include "render/WatermarkRenderer.h"

#include <QPainter>

namespace {

constexpr int margin = 8;
constexpr Qt::Alignment noteAlignment = Qt::AlignHCenter | Qt::AlignTop;

} // namespace

WatermarkView::WatermarkView(QWidget *parent)
    : QWidget(parent)
    , m_samplePage(SamplePage::picture(SamplePage::localePaper()))
{
    setMinimumSize(200, 260);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // paintEvent fills the whole widget, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WatermarkView::setRecord(const QString &recordPath)
{
    m_recordPath = recordPath;
    update();
}

void WatermarkView::setSampleSource(const QString &pdfPath)
{
    const QSize page =
        SamplePage::size(pdfPath.isEmpty() ? std::nullopt : PagePicture::pageSize(pdfPath), SamplePage::localePaper());
    if (page == samplePageSize())
        return;
    m_samplePage = SamplePage::picture(page);
    update();
}

QSize WatermarkView::samplePageSize() const
{
    // At a ratio of 0.5, 1024 pixels stand for 2048 points.
    return (QSizeF(m_samplePage.size()) / m_samplePage.devicePixelRatio()).toSize();
}

QSize WatermarkView::sizeHint() const
{
    return QSize(420, 544);
}

QRect WatermarkView::noteRect() const
{
    if (m_note.isEmpty())
        return {};
    const QRect area = rect().adjusted(margin, margin, -margin, -margin);
    // Wrapped to the view's width: a narrow editor keeps all of it.
    const QRect text =
        fontMetrics().boundingRect(QRect(0, 0, area.width(), area.height()), noteAlignment | Qt::TextWordWrap, m_note);
    // QRect's bottom is its last row, hence the 1: in a view 260 high the area ends at row 251,
    // and a note 20 high starts at 232.
    return QRect(area.left(), area.bottom() + 1 - text.height(), area.width(), text.height());
}

QRect WatermarkView::pageRect() const
{
    const QSize page = m_samplePage.size();
    QRect area = rect().adjusted(margin, margin, -margin, -margin);
    // For a note starting at row 232 the page area ends at 223, leaving margin rows free between
    // them.
    if (const QRect note = noteRect(); !note.isNull())
        area.setBottom(note.top() - 1 - margin);
    const QSize fitted = page.scaled(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), fitted);
    target.moveCenter(area.center());
    return target;
}

// The whole page into its whole rectangle at every paint, whatever part was
// damaged: the painter's clip keeps the rest. Composed before it is placed:
// the record read decides whether a note takes room under the page.
void WatermarkView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    // With both flags false this only composes: nothing is drawn to a destination or written as a
    // preview file.
    const DrawnWatermark drawn = drawWatermark(m_samplePage, false, QRectF(), false, QString(), m_recordPath);
    m_layerNote = drawn.layerNote;
    m_note = drawn.note();
    const QRect target = pageRect();
    painter.fillRect(target.translated(2, 2), palette().color(QPalette::Shadow));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, drawn.picture);
    if (!m_note.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(noteRect(), noteAlignment | Qt::TextWordWrap, m_note);
    }
}
