#pragma once

#include <QImage>
#include <QString>

// One row of the template list: the template's name, its thumbnail and a
// caption that only lives in memory. The name is what the row stands for, so
// a command on the row can tell whether the list on disk still agrees.
class TemplateRow
{
public:
    // The picture is null when the file is
    // missing or unreadable. It is read when first asked for: a list that is
    // never shown (brindle-cli's) reads no pictures.
    TemplateRow(const QString &name, const QString &imagePath, const QString &text);

    const QString &name() const { return m_name; }
    const QString &caption() const { return m_caption; }
    const QImage &thumbnail() const;

private:
    QString m_name;
    QString m_caption;
    QString m_imagePath; // until the picture is read
    mutable QImage m_thumbnail;
    mutable bool m_imageRead = false;
};
