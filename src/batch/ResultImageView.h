#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// Shows one picture whole, scaled down to fit with its
// aspect kept (never enlarged), centred; without a picture, a message in its
// place.
class ResultImageView : public QWidget
{
    Q_OBJECT

public:
    explicit ResultImageView(QWidget *parent = nullptr);

    // Replaces what is shown: the picture, or nothing and the message.
    void setImage(const QImage &image);
    void showMessage(const QString &message);

    const QImage &image() const { return m_image; }
    QString message() const { return m_message; }
    // Where the picture is drawn, in the view's coordinates; empty without one.
    QRect pictureRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QImage m_scaled; // m_image at the size last drawn
    QString m_message;
};
