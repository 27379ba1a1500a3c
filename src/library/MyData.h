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
    // missing or unreadable.
    MyData(const QString &name, const QString &imagePath, const QString &text);

    const QString &name() const { return m_strName; }
    const QString &nsStrText() const { return m_nsStrText; }
    void setNsStrText(const QString &text) { m_nsStrText = text; }
    const QImage &nsImageObj() const { return m_nsImageObj; }
    void setNsImageObj(const QImage &image) { m_nsImageObj = image; }

private:
    QString m_strName;
    QString m_nsStrText;
    QImage m_nsImageObj;
};
