/*
 * Keeps a set of class names and installs one accessibility factory that answers top-level widgets
 * of those classes with a Window-role interface; for other objects it returns null, which leaves
 * them to Qt's other factories.
 */
#include "ui/WindowAccessibility.h"

#include <QAccessibleWidget>
#include <QSet>
#include <QString>
#include <QWidget>

namespace WindowAccessibility {
namespace {

QSet<QString> &windowClasses()
{
    static QSet<QString> classes;
    return classes;
}

// Asked with each class name of the object, its own first.
QAccessibleInterface *windowInterface(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !widget->isWindow() || !windowClasses().contains(className))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void expose(const QMetaObject &windowClass)
{
    // The set is empty only before the first call, so the factory is installed once; the test must
    // stay ahead of the insert.
    if (windowClasses().isEmpty())
        QAccessible::installFactory(windowInterface);
    windowClasses().insert(QString::fromLatin1(windowClass.className()));
}

} // namespace WindowAccessibility
