#include "app/preferences/UpdateChecker.h"

#include "app/BuildAddresses.h"
#include "app/DesktopOpener.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

const QString UpdateChecker::versionDocumentUrlKey = QStringLiteral("version xml file url");
const QString UpdateChecker::downloadUrlKey = QStringLiteral("download url");
const QString UpdateChecker::productUrlKey = QStringLiteral("product url");
const QString UpdateChecker::timeLimitKey = QStringLiteral("update check time limit ms");

void UpdateChecker::registerDefaults()
{
    // The build's addresses; a site may set others in the settings file.
    // Without a home page, a failed check names the download page.
    const QString homepage = BuildAddresses::homepage();
    Settings::shared().registerDefaults({
        {versionDocumentUrlKey, BuildAddresses::updateCheck()},
        {downloadUrlKey, BuildAddresses::download()},
        {productUrlKey, homepage.isEmpty() ? BuildAddresses::download() : homepage},
        {timeLimitKey, 10000},
    });
}

bool UpdateChecker::isAvailable()
{
    return !Settings::shared().stringValue(versionDocumentUrlKey).trimmed().isEmpty();
}

UpdateChecker::UpdateChecker(AskUser ask, QObject *parent)
    : QObject(parent)
    , m_ask(std::move(ask))
    , m_runningVersion(QStringLiteral(BRINDLE_VERSION))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (m_reply)
            m_reply->abort(); // finishes the reply: a failed check
    });
}

UpdateChecker::~UpdateChecker()
{
    // Runs while the members are still alive: the reply belongs to m_network, and its finished
    // signal must not reach a half-destroyed checker.
    abort();
}

void UpdateChecker::check(bool verbose)
{
    // Without an address there is no one to ask.
    if (!isAvailable())
        return;
    if (m_reply) {
        m_verbose = m_verbose || verbose;
        return;
    }
    m_verbose = verbose;
    m_body.clear();
    m_tooLarge = false;

    QNetworkRequest request(QUrl(Settings::shared().stringValue(versionDocumentUrlKey)));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("%1/%2").arg(QCoreApplication::applicationName(), m_runningVersion));
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        // Refused before a byte of an announced large body is read.
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > VersionCheck::maxDocumentBytes) {
            m_tooLarge = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateChecker::readBody);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateChecker::replyFinished);
    // The whole check, not only a silence, ends at the limit: a server that
    // trickles bytes cannot keep it open.
    const int limit = Settings::shared().intValue(timeLimitKey);
    m_deadline.start(limit > 0 ? limit : 10000);
    Q_EMIT checkStarted();
}

void UpdateChecker::abort()
{
    m_deadline.stop();
    if (!m_reply)
        return;
    // The order matters: reply->abort() emits finished, and with the connection still in place
    // replyFinished() would report a failed check. The reply is released with deleteLater()
    // because this may run inside one of its own signals.
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

void UpdateChecker::readBody()
{
    // An aborted reply is closed, so the last call from replyFinished() must not read from it.
    if (!m_reply || m_tooLarge || !m_reply->isOpen())
        return;
    // Counts what is kept plus what waits, before reading it. A body of exactly maxDocumentBytes
    // passes; one byte more ends the check.
    if (m_body.size() + m_reply->bytesAvailable() > VersionCheck::maxDocumentBytes) {
        m_tooLarge = true;
        m_reply->abort();
        return;
    }
    m_body += m_reply->readAll();
}

void UpdateChecker::replyFinished()
{
    m_deadline.stop();
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    // Picks up bytes that came with the end of the reply. It needs m_reply, so the pointer is
    // cleared only afterwards.
    readBody();
    m_reply = nullptr;
    reply->deleteLater();

    // Without an HTTP status, as when no connection was made, this is 0 and fails the test for 200
    // to 299.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    Result<QString> published = failure(Failure::Kind::Unreadable, reply->errorString());
    // m_tooLarge is tested besides error(): the last readBody() can find the body too large after
    // the reply has already finished without an error.
    if (!m_tooLarge && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300)
        published = VersionCheck::publishedVersion(m_body);
    m_body.clear();

    const VersionCheck::Outcome outcome =
        published ? VersionCheck::compare(*published, m_runningVersion) : VersionCheck::Outcome::CheckFailed;
    const QString version = published ? published->trimmed() : QString();
    // A listener may start the next check.
    const bool verbose = m_verbose;
    Q_EMIT checked(outcome, version);
    tell(outcome, version, verbose);
}

void UpdateChecker::tell(VersionCheck::Outcome outcome, const QString &published, bool verbose)
{
    // A copy: the alert's event loop may outlive this checker.
    const AskUser ask = m_ask;
    if (!ask)
        return;
    const QString name = QCoreApplication::applicationName();
    const QString title = tr("Check for Updates");
    switch (outcome) {
    case VersionCheck::Outcome::NewerAvailable: {
        // One arg() call: a version that reads "%1" stays as typed.
        const QString text = tr("A new version of %1 is available!").arg(name) + QStringLiteral("\n\n")
                             + tr("%1 %2 is now available, would you like to download it now?").arg(name, published);
        const Alert offer =
            Alert::question(title, text, {Alert::Button::Yes, Alert::Button::No}, Alert::Icon::Information);
        if (ask(offer) == Alert::Button::Yes)
            DesktopOpener(ask, QCoreApplication::instance())
                .openUrl(QUrl(Settings::shared().stringValue(downloadUrlKey)));
        return;
    }
    case VersionCheck::Outcome::VersionsEqual:
        if (verbose)
            ask(Alert::notice(title, tr("You are using the latest version of %1 (%2).").arg(name, m_runningVersion),
                              Alert::Icon::Information));
        return;
    case VersionCheck::Outcome::RunningNewer: return;
    case VersionCheck::Outcome::CheckFailed:
        if (verbose)
            ask(Alert::notice(title,
                              tr("Sorry, %1 was unable to check for a newer version.").arg(name)
                                  + QStringLiteral("\n\n")
                                  + tr("Perhaps you are not connected to the internet?\nYou can check for a newer "
                                       "version at this address in your web browser: %1")
                                        .arg(Settings::shared().stringValue(productUrlKey)),
                              Alert::Icon::Warning));
        return;
    }
}
