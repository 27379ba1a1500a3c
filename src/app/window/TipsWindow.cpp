/*
 * Shows one fixed rich text label above a Close button, in a dialog that does not block the window
 * behind it.
 */
#include "app/window/TipsWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

TipsWindow::TipsWindow(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Tips"));
    // The tips can stay open while the user tries them in the main window.
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    auto *tips = new QLabel(tr("<h3>Welcome to Brindle</h3>"
                               "<ul>"
                               "<li>Drop PDF files from your file manager onto the list, or use Add Files.</li>"
                               "<li>Select a template on the left, then press Stamp: every file gets a "
                               "watermarked copy, by default beside it with \"_new\" in its name.</li>"
                               "<li>A file that could not be stamped is marked failed; its tool tip says why.</li>"
                               "<li>F2 renames the selected template, Delete removes it.</li>"
                               "<li>Stop, or quitting, ends a job after the files in progress.</li>"
                               "</ul>"),
                            this);
    tips->setWordWrap(true);
    tips->setTextFormat(Qt::RichText);
    // A label that wraps has no natural width of its own; this keeps the lines from becoming too
    // short.
    tips->setMinimumWidth(420);
    layout->addWidget(tips);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so a click on it arrives as rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
