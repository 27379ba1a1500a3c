// Asks the product's web site which version is published and offers the
// download when it is newer than ours.
#pragma once

#include "util/Alert.h"
#include "util/VersionCheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>

// The request is asynchronous on the main thread, so nothing blocks the
// window and quitting only has to abort it. Network text is untrusted: the
// body and the version are capped, and alerts insert the version as plain
// text.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    // The setting keys; their values are addresses, and the time limit of one
    // check in milliseconds (10 seconds).
    static const QString versionDocumentUrlKey;
    static const QString downloadUrlKey;
    static const QString productUrlKey;
    static const QString timeLimitKey;
    static void registerDefaults();
    // Whether there is an address to ask: a build without one has no
    // update check, and the window shows none.
    static bool isAvailable();

    // Alerts go through ask.
    explicit UpdateChecker(AskUser ask, QObject *parent = nullptr);
    ~UpdateChecker() override;

    // Quiet (verbose false): only a newer version is told. Verbose also
    // tells that ours is the latest and that the check failed. Asked while a
    // check runs, the running check continues, verbose if either asked so.
    // Nothing happens when the check is not available.
    void check(bool verbose);
    // Ends the running check without a word; nothing when none runs.
    void abort();
    bool isChecking() const { return m_reply != nullptr; }

    // The version compared with the published one.
    QString runningVersion() const { return m_runningVersion; }
    void setRunningVersion(const QString &version) { m_runningVersion = version; }

Q_SIGNALS:
    void checkStarted();
    // Before any alert; published is the version as read, empty when the
    // check failed.
    void checked(VersionCheck::Outcome outcome, const QString &published);

private:
    void readBody();
    void replyFinished();
    void tell(VersionCheck::Outcome outcome, const QString &published, bool verbose);

    AskUser m_ask;
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    QByteArray m_body;
    QString m_runningVersion;
    bool m_verbose = false;
    bool m_tooLarge = false;
};
