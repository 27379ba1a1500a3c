#include "stamp/pages/PageCompositing.h"

#include "stamp/output/OutputCommit.h"
#include "stamp/pages/PageStamper.h"
#include "stamp/source/SourcePdf.h"
#include "util/Diagnostics.h"

#include <QFileInfo>
#include <exception>
#include <optional>
#include <qpdf/QPDFPageDocumentHelper.hh>

OpenedStamps::OpenedStamps() = default;
OpenedStamps::~OpenedStamps() = default;

SourcePdf *OpenedStamps::document(const QString &path)
{
    auto found = m_documents.find(path);
    if (found == m_documents.end()) {
        auto opened = SourcePdf::open(path);
        std::unique_ptr<SourcePdf> document;
        if (opened && !QPDFPageDocumentHelper((*opened)->pdf()).getAllPages().empty())
            document = std::move(*opened);
        found = m_documents.emplace(path, std::move(document)).first;
    }
    return found->second.get();
}

namespace {

using Kind = Failure::Kind;
using Diagnostics::reported;

// One stamping of one file, phase by phase: the arguments checked and the
// documents opened, the pages stamped (PageStamper), and the output
// committed (OutputCommit). The documents live here for as long as the
// output's bytes need them.
class PageStamping
{
public:
    PageStamping(const QString &input, const QString &output, const QString &stampPath, StampType stampType,
                 const DecodedTemplate &stamp, const PageSelection &pageRange, const StampOptions &options)
        : m_input(input)
        , m_output(output)
        , m_stampPath(stampPath)
        , m_stampType(stampType)
        , m_stamp(stamp)
        , m_pageRange(pageRange)
        , m_options(options)
    {}

    Result<Stamped> run()
    {
        if (const Done opened = open(); !opened)
            return opened.failure();
        if (const Done composed = compose(); !composed)
            return composed.failure();
        return commit();
    }

private:
    Done checkArguments() const
    {
        if (m_input.isEmpty())
            return reported(Kind::BadArgument, "Couldn't create URL for input file!\n",
                            QStringLiteral("no source file given"));
        if (m_output.isEmpty())
            return reported(Kind::BadArgument, "Couldn't create URL for output file!\n",
                            QStringLiteral("no output file given"));
        if (m_stampPath.isEmpty())
            return reported(Kind::BadArgument, "Couldn't create URL for stamping file!\n",
                            QStringLiteral("no stamp document given"));
        return {};
    }

    // The input and the stamp document, and the stamper of their pages.
    Done open()
    {
        if (const Done checked = checkArguments(); !checked)
            return checked;
        auto opened = m_options.openInput ? m_options.openInput() : SourcePdf::open(m_input, m_options.password);
        // Nothing to say on standard error: the file may yet open with the password asked for.
        if (!opened && opened.failure().kind == Kind::PasswordNeeded)
            return opened.failure();
        if (!opened)
            return reported(Kind::Unreadable, "Can't create PDFDocumentRef for source input file!\n",
                            QStringLiteral("cannot open the source: %1").arg(opened.reason()));
        m_sourceFile = std::move(*opened);
        // Stamps that differ from page to page are made by the stamper, for the pages that get one.
        SourcePdf *stampFile = nullptr;
        if (!(m_stampType == StampType::Text && m_stamp.hasPagePlaceholders())) {
            stampFile = (m_options.stamps ? m_options.stamps : &m_ownStamps)->document(m_stampPath);
            if (!stampFile)
                return reported(Kind::Unreadable, "Can't create PDFDocumentRef for file to stamp with!\n",
                                QStringLiteral("the stamp document is missing or unreadable"));
        }
        if (m_stampType != StampType::Text && m_stampType != StampType::Image)
            return reported(Kind::BadArgument, "Can't create PDFContext for output file!\n",
                            QStringLiteral("unknown stamp type %1").arg(int(m_stampType)));
        const QString fileName = m_options.sourceName.isEmpty() ? QFileInfo(m_input).fileName() : m_options.sourceName;
        m_stamper.emplace(*m_sourceFile, stampFile, m_stampType, m_stamp, m_options, fileName);
        return {};
    }

    // Everything done to the source's objects, where qpdf may throw.
    Done compose()
    {
        try {
            if (const Done prepared = m_stamper->prepare(m_pageRange); !prepared)
                return prepared;
            for (size_t index = 0; index < m_stamper->pageCount(); ++index)
                m_stamper->stampPage(index);
            return m_stamper->finish();
        } catch (const std::exception &e) {
            return reported(Kind::Unreadable, "Can't create PDFContext for output file!\n",
                            QStringLiteral("the source cannot be stamped: %1").arg(QString::fromLocal8Bit(e.what())));
        }
    }

    // The output's bytes, verified to draw every stamp, written or handed
    // back, or left prepared for the caller to publish.
    Result<Stamped> commit()
    {
        const IncrementalUpdate *update = m_stamper->updateToWrite();
        std::vector<StampVerification::PageStamp> checked = m_stamper->stampsToVerify();
        const QString warnings = m_stamper->warnings(update != nullptr);
        auto output = std::make_unique<OutputCommit>(m_output, m_options.writtenBytes);
        // Once written, the source and what was made of it go before the
        // output is read back: the two are never held at once. qpdf read
        // the source as it went: a write into it meanwhile fails the copy.
        const auto release = [this]() -> Done {
            const Done unchanged = m_sourceFile->unchanged();
            m_stamper.reset();
            m_sourceFile.reset();
            return unchanged;
        };
        if (const Done prepared = output->prepare(
                {m_stamper->document(), update, checked, m_options.password, m_options.pageThreads, release});
            !prepared)
            return prepared.failure();
        if (m_options.unpublished)
            *m_options.unpublished = std::move(output);
        else if (const Done published = output->publish(); !published)
            return published.failure();
        return Stamped{warnings, std::move(checked)};
    }

    const QString &m_input;
    const QString &m_output;
    const QString &m_stampPath;
    const StampType m_stampType;
    const DecodedTemplate &m_stamp;
    const PageSelection &m_pageRange;
    const StampOptions &m_options;

    std::unique_ptr<SourcePdf> m_sourceFile;
    // The stamp document, opened for this file alone when the job has none
    // open; its objects are read until the output is written.
    OpenedStamps m_ownStamps;
    std::optional<PageStamper> m_stamper;
};

} // namespace

Result<Stamped> stampPages(const QString &input, const QString &output, const QString &stampPath, StampType stampType,
                           const DecodedTemplate &stamp, const PageSelection &pageRange, const StampOptions &options)
{
    return PageStamping(input, output, stampPath, stampType, stamp, pageRange, options).run();
}
