// The Preferences window: where and under which name the batch job writes, what
// becomes of a file that has the name already, which pages get the watermark,
// how many files are stamped at once, and the update check.
#pragma once

#include "util/VersionCheck.h"

#include <QDialog>
#include <QHash>
#include <QVariant>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class UpdateChecker;

// Radio choices, the chosen folder and the update box are stored at once;
// the suffix and a page list that reads when their field is left, the page
// range when the window closes.
class Preferences : public QDialog
{
    Q_OBJECT

public:
    explicit Preferences(UpdateChecker *checker, QWidget *parent = nullptr);

    // Shows the window over its parent; a hidden window first reads the
    // stored values afresh.
    void showAndFill();
    // While a job runs the output controls are disabled, and whatever the
    // window would store (the values at its close, a folder chosen in a
    // chooser opened before) waits for the job's end: every file of one job
    // is written under the same settings.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // At quit with the window open: stores as a close would.
    void saveState();

    QButtonGroup *outputFolderChoice() const { return m_outputFolderChoice; }
    QLineEdit *outputFolderField() const { return m_outputFolderField; }
    QPushButton *browseButton() const { return m_browseButton; }
    QButtonGroup *outputNameChoice() const { return m_outputNameChoice; }
    QLineEdit *suffixField() const { return m_suffixField; }
    // Under the suffix field: why the output choices cannot be used; hidden
    // while they can.
    QLabel *outputNameWarning() const { return m_outputNameWarning; }
    QComboBox *existingBox() const { return m_existingBox; }
    QComboBox *pageRangeBox() const { return m_pageRangeBox; }
    QLabel *runningVersionLabel() const { return m_runningVersionLabel; }
    QLabel *publishedVersionLabel() const { return m_publishedVersionLabel; }
    QCheckBox *checkAtStartBox() const { return m_checkAtStartBox; }
    QPushButton *checkNowButton() const { return m_checkNowButton; }
    QSpinBox *workersBox() const { return m_workersBox; }
    QCheckBox *keepSignaturesBox() const { return m_keepSignaturesBox; }
    QSpinBox *batesStartBox() const { return m_batesStartBox; }
    QSpinBox *batesDigitsBox() const { return m_batesDigitsBox; }
    QLineEdit *pageListField() const { return m_pageListField; }
    // Why the page list in the field is not used; empty while it is.
    QString pageListRefusal() const { return m_pageListRefusal; }

    // The actions of the controls.
    void saveToSourceFolder();
    void saveToOtherFolder();
    void keepSourceName();
    void useSuffix();
    void browseOutputFolder();
    void checkAtStartToggled();
    void checkNow();

    void done(int result) override;

private:
    QGroupBox *buildFolderBox();
    QGroupBox *buildNameBox();
    // The labels of the form rows go into formLabels, to line up.
    QGroupBox *buildProcessingBox(QList<QLabel *> &formLabels);
    QLabel *addPageRangeRow(QFormLayout *form, QGroupBox *box);
    QLabel *addWorkersRow(QFormLayout *form, QGroupBox *box);
    QLabel *addBatesRow(QFormLayout *form, QGroupBox *box);
    QGroupBox *buildUpdateBox(QList<QLabel *> &formLabels);
    void connectControls();
    void fillControls();
    void commitPending();
    void updateEnabling();
    void showDigitsSuffix();
    // Says at once, as the choices change, what a job would refuse.
    void updateOutputNameWarning();
    void pageListEditingEnded();
    void markPageList(const QString &reason);
    // Writes now, or at the job's end while one runs.
    void store(const QString &key, const QVariant &value);
    QVariant currentValue(const QString &key) const;
    void showCheckResult(VersionCheck::Outcome outcome, const QString &published);

    UpdateChecker *m_checker;
    QButtonGroup *m_outputFolderChoice;
    QLineEdit *m_outputFolderField;
    QPushButton *m_browseButton;
    QButtonGroup *m_outputNameChoice;
    QLineEdit *m_suffixField;
    QLabel *m_outputNameWarning;
    QComboBox *m_existingBox;
    QComboBox *m_pageRangeBox;
    QLabel *m_runningVersionLabel;
    QLabel *m_publishedVersionLabel;
    QCheckBox *m_checkAtStartBox;
    QPushButton *m_checkNowButton;
    QSpinBox *m_workersBox;
    QCheckBox *m_keepSignaturesBox;
    QSpinBox *m_batesStartBox;
    QSpinBox *m_batesDigitsBox;
    QCheckBox *m_revealBox;
    QLineEdit *m_pageListField;
    // The page list the field last held that reads; stored at close.
    QString m_acceptedPageList;
    QString m_pageListRefusal;
    QString m_refusedPageList;
    QString m_pageListHelp;
    QList<QWidget *> m_outputControls;
    QHash<QString, QVariant> m_pending;
    bool m_editable = true;
};
