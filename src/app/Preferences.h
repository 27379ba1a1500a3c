#pragma once

#include "util/VersionCheck.h"

#include <QDialog>
#include <QHash>
#include <QVariant>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class UpdateChecker;

// The Preferences window: where and under which name the batch job writes,
// which pages get the watermark, how many files are stamped at once, and
// the update check. Radio choices, the
// chosen folder and the update box are stored at once; the suffix and the
// page range when the window closes, so a job started meanwhile uses the
// values stored before.
class Preferences : public QDialog
{
    Q_OBJECT

public:
    explicit Preferences(UpdateChecker *checker, QWidget *parent = nullptr);

    // Shows the window over its parent; a hidden window first reads the
    // stored values afresh.
    void showWindow();
    // While a job runs the output controls are disabled, and whatever the
    // window would store (the values at its close, a folder chosen in a
    // chooser opened before) waits for the job's end: every file of one job
    // is written under the same settings.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // At quit with the window open: stores as a close would.
    void applicationWillTerminate();

    QButtonGroup *fOutputFolderMatrix() const { return m_fOutputFolderMatrix; }
    QLineEdit *fOutputFolderTextField() const { return m_fOutputFolderTextField; }
    QPushButton *fOutputFolderBrowseBtn() const { return m_fOutputFolderBrowseBtn; }
    QButtonGroup *fOutputFileNameMatrix() const { return m_fOutputFileNameMatrix; }
    QLineEdit *fNameSuffixTextField() const { return m_fNameSuffixTextField; }
    QComboBox *fPopBtnFormat() const { return m_fPopBtnFormat; }
    QLabel *fYourVersionTextField() const { return m_fYourVersionTextField; }
    QLabel *fLatestVersionTextField() const { return m_fLatestVersionTextField; }
    QCheckBox *fCheckUpdateOnStartupBtn() const { return m_fCheckUpdateOnStartupBtn; }
    QPushButton *fCheckUpdateBtn() const { return m_fCheckUpdateBtn; }
    QSpinBox *batchWorkersSpinBox() const { return m_batchWorkersSpinBox; }
    QLineEdit *pageListTextField() const { return m_pageListTextField; }

    // The actions of the controls.
    void SaveToSourceFolder();
    void SaveToAnotherFolder();
    void KeepSourceFileName();
    void RenameSourceFile();
    void BrowseOutputFolder();
    void CheckUpdateOnStartup();
    void CheckUpdate();

    void done(int result) override;

private:
    void windowDidLoad();
    void windowWillClose();
    void updateEnabling();
    void pageListEditingEnded();
    // Writes now, or at the job's end while one runs.
    void store(const QString &key, const QVariant &value);
    QVariant valueForKey(const QString &key) const;
    void showCheckResult(VersionCheck::Outcome outcome, const QString &published);

    UpdateChecker *m_checker;
    QButtonGroup *m_fOutputFolderMatrix;
    QLineEdit *m_fOutputFolderTextField;
    QPushButton *m_fOutputFolderBrowseBtn;
    QButtonGroup *m_fOutputFileNameMatrix;
    QLineEdit *m_fNameSuffixTextField;
    QComboBox *m_fPopBtnFormat;
    QLabel *m_fYourVersionTextField;
    QLabel *m_fLatestVersionTextField;
    QCheckBox *m_fCheckUpdateOnStartupBtn;
    QPushButton *m_fCheckUpdateBtn;
    QSpinBox *m_batchWorkersSpinBox;
    QLineEdit *m_pageListTextField;
    // The page list the field last held that reads; stored at close.
    QString m_acceptedPageList;
    QList<QWidget *> m_outputControls;
    QHash<QString, QVariant> m_pending;
    bool m_editable = true;
};
