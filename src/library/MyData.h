#pragma once

#include <QImage>
#include <QString>

// One row of the template list: the template's name, its thumbnail and a
// caption that only lives in memory. The name is what the row stands for, so
// a command on the row can tell whether the list on disk still agrees.
class MyData
{
public:
    // initWithImagePathString:text: the picture is null when the file is
    // missing or unreadable. It is read when first asked for: a list that is
    // never shown (brindle-cli's) reads no pictures.
    MyData(const QString &name, const QString &imagePath, const QString &text);

    const QString &name() const { return m_strName; }
    const QString &nsStrText() const { return m_nsStrText; }
    void setNsStrText(const QString &text) { m_nsStrText = text; }
    const QImage &nsImageObj() const;
    void setNsImageObj(const QImage &image);

private:
    QString m_strName;
    QString m_nsStrText;
    QString m_imagePath; // until the picture is read
    mutable QImage m_nsImageObj;
    mutable bool m_imageRead = false;
};
