// The modeless window that asks for a template's name.
#pragma once

#include <QDialog>

class QLineEdit;

// Its OK does not close it; the controller closes it once the name was
// taken, so after a refused name the text stays for the user to correct.
class NameWindow : public QDialog
{
    Q_OBJECT

public:
    explicit NameWindow(QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_field; }
    QString name() const;

Q_SIGNALS:
    void okClicked();

private:
    QLineEdit *m_field;
};
