/*
 * Paints either a picture or a message, whichever was set last, since setting one clears the
 * other. Painting takes its place from pictureRect() and keeps a scaled copy until the size or the
 * picture changes.
 */
#include "batch/ResultImageView.h"

#include <QPainter>

ResultImageView::ResultImageView(QWidget *parent)
    : QWidget(parent)
{
    setBackgroundRole(QPalette::Mid);
    setAutoFillBackground(true);
    setMinimumSize(120, 80);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ResultImageView::setImage(const QImage &image)
{
    m_image = image;
    // The copy is checked by its size alone, so without this a new picture of the same size would
    // be painted as the old one.
    m_scaled = QImage();
    m_message.clear();
    update();
}

void ResultImageView::showMessage(const QString &message)
{
    m_image = QImage();
    m_scaled = QImage();
    m_message = message;
    update();
}

QRect ResultImageView::pictureRect() const
{
    if (m_image.isNull())
        return {};
    QSize size = m_image.size();
    // A picture of 1000 x 500 in a view of 400 x 400 becomes 400 x 200, drawn from y = 100; one
    // that fits both ways keeps its size.
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    QRect drawn(QPoint(), size);
    drawn.moveCenter(rect().center());
    return drawn;
}

QSize ResultImageView::sizeHint() const
{
    return m_image.isNull() ? QSize(480, 360) : m_image.size();
}

void ResultImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_image.isNull()) {
        if (m_message.isEmpty())
            return;
        // The reason as plain text: a file name is no markup.
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap, m_message);
        return;
    }
    const QRect drawn = pictureRect();
    // At its own size the picture needs no scaled copy.
    if (drawn.size() == m_image.size()) {
        painter.drawImage(drawn.topLeft(), m_image);
        return;
    }
    // Scaled once per size: a large page would be slow to scale at every paint.
    if (m_scaled.size() != drawn.size())
        m_scaled = m_image.scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(drawn.topLeft(), m_scaled);
}
