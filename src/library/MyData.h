#pragma once

#include <QImage>
#include <QString>

// One row of the template list: the template's thumbnail and a caption that
// only lives in memory.
class MyData
{
public:
    // initWithImagePathString:text: the picture is null when the file is
    // missing or unreadable.
    MyData(const QString &imagePath, const QString &text);

    const QString &nsStrText() const { return m_nsStrText; }
    void setNsStrText(const QString &text) { m_nsStrText = text; }
    const QImage &nsImageObj() const { return m_nsImageObj; }
    void setNsImageObj(const QImage &image) { m_nsImageObj = image; }

private:
    QString m_nsStrText;
    QImage m_nsImageObj;
};
