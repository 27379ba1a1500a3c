#include "stamp/source/PageBalance.h"

#include "stamp/source/ContentBalance.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <thread>
#include <unordered_set>
#include <zlib.h>

namespace {

using FormEffect = ContentBalance::FormEffect;
using FormEffects = std::map<std::string, FormEffect>;

// Feeds content into a counter as qpdf decodes it; the counter is finished
// by its owner, once all of a page's streams are in.
class BalancePipeline : public Pipeline
{
public:
    explicit BalancePipeline(ContentBalance &balance)
        : Pipeline("content balance", nullptr)
        , m_balance(balance)
    {}
    void write(unsigned char const *data, size_t len) override { m_balance.feed(data, len); }
    void finish() override {}

private:
    ContentBalance &m_balance;
};

// Counts one content stream as far as it decodes; false where it does not
// decode to its end.
bool countStream(QPDFObjectHandle stream, ContentBalance &balance)
{
    BalancePipeline counter(balance);
    try {
        return stream.pipeStreamData(&counter, 0, qpdf_dl_specialized, true);
    } catch (const std::exception &) {
        // What decoded before the error is counted.
        return false;
    }
}

// What the forms a content draws do to its marked-content sections. Both
// poppler and MuPDF let the sections a form leaves open out of it; MuPDF
// also lets the form's EMCs close sections opened before it. Each form is
// read once.
class FormSections
{
public:
    // The effects of the forms among names in resources that have any.
    FormEffects effects(const std::unordered_set<std::string> &names, QPDFObjectHandle resources, int nesting = 0)
    {
        FormEffects result;
        QPDFObjectHandle xobjects = resources.isDictionary() ? resources.getKey("/XObject") : QPDFObjectHandle();
        if (names.empty() || !xobjects.isDictionary())
            return result;
        for (const std::string &name : names) {
            QPDFObjectHandle form = xobjects.getKey(name);
            if (!form.isStream() || !form.getDict().getKey("/Subtype").isNameAndEquals("/Form"))
                continue;
            if (const FormEffect effect = of(form, resources, nesting); effect != FormEffect{})
                result.emplace(name, effect);
        }
        return result;
    }

private:
    // Readers stop following forms nested deeper than this.
    static constexpr int nestingLimit = 28;

    FormEffect of(QPDFObjectHandle form, QPDFObjectHandle outerResources, int nesting)
    {
        const QPDFObjGen id = form.getObjGen();
        if (const auto known = m_known.find(id); known != m_known.end())
            return known->second;
        // A form that draws itself draws nothing more the second time.
        m_known[id] = {};
        if (nesting >= nestingLimit)
            return {};
        // A form without resources of its own uses those of what draws it.
        QPDFObjectHandle own = form.getDict().getKey("/Resources");
        QPDFObjectHandle resources = own.isDictionary() ? own : outerResources;
        ContentBalance balance;
        countStream(form, balance);
        balance.finish();
        FormEffects inner = effects(balance.drawnNames(), resources, nesting + 1);
        if (!inner.empty()) {
            balance = ContentBalance();
            balance.readFormsAs(std::move(inner));
            countStream(form, balance);
            balance.finish();
        }
        return m_known[id] = FormEffect{balance.openSections(), balance.inlineSections()};
    }

    std::map<QPDFObjGen, FormEffect> m_known;
};

struct StreamData
{
    std::shared_ptr<Buffer> raw;
    bool flate = false;
    // Its place in the page's /Contents.
    size_t item = 0;
};

struct PageContent
{
    // The page's /Contents, as a list.
    std::vector<QPDFObjectHandle> items;
    // The raw bytes of the page's content streams, when each is plain or
    // only Flate-compressed; otherwise qpdf's decoding is needed.
    std::optional<std::vector<StreamData>> streams;
    // Its /Contents array holds something that is no stream.
    bool foreignItems = false;
};

PageContent pageContent(QPDFPageObjectHelper &page)
{
    PageContent result;
    try {
        QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
        if (contents.isArray())
            result.items = contents.getArrayAsVector();
        else
            result.items.push_back(contents);
        // Alone, an item that is no stream is no content at all; in an array
        // it stops some viewers from drawing the page.
        for (QPDFObjectHandle &item : result.items)
            result.foreignItems |= contents.isArray() && !item.isStream();
        std::vector<StreamData> streams;
        for (size_t at = 0; at < result.items.size(); ++at) {
            QPDFObjectHandle &stream = result.items[at];
            if (!stream.isStream())
                continue;
            QPDFObjectHandle dict = stream.getDict();
            QPDFObjectHandle filter = dict.getKey("/Filter");
            if (filter.isArray() && filter.getArrayNItems() == 1)
                filter = filter.getArrayItem(0);
            const bool flate = filter.isName() && filter.getName() == "/FlateDecode";
            if ((!filter.isNull() && !flate) || !dict.getKey("/DecodeParms").isNull())
                return result;
            streams.push_back({stream.getRawStreamData(), flate, at});
        }
        result.streams = std::move(streams);
    } catch (const std::exception &) {
        result.streams.reset();
    }
    return result;
}

// Inflates data into the counter; a damaged stream counts as far as it
// decodes. False when it does not decode to its end: viewers' decoders stop
// at other places in such data, or read on.
bool inflateInto(const Buffer &data, ContentBalance &balance)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    unsigned char out[65536];
    zs.next_in = const_cast<Bytef *>(data.getBuffer());
    zs.avail_in = static_cast<uInt>(data.getSize());
    int status = Z_OK;
    while (status == Z_OK) {
        zs.next_out = out;
        zs.avail_out = sizeof out;
        status = inflate(&zs, Z_NO_FLUSH);
        balance.feed(out, sizeof out - zs.avail_out);
        if (status == Z_BUF_ERROR && zs.avail_in == 0)
            break;
    }
    inflateEnd(&zs);
    return status == Z_STREAM_END;
}

// The more sections open of poppler's reading and MuPDF's.
int openSectionsOf(const ContentBalance &balance)
{
    return std::max(balance.openSections(), balance.inlineSections().opens);
}

PageBalance balanceOf(const ContentBalance &balance, bool decoded)
{
    PageBalance result;
    result.extraRestores = balance.extraRestores();
    result.netDepth = balance.netDepth();
    result.damaged = !decoded || balance.unclosed() != ContentBalance::Unclosed::Nothing || balance.shortOperator();
    result.decodes = decoded;
    result.contentLength = balance.length();
    result.openSections = openSectionsOf(balance);
    result.textObjectOpen = balance.textObjectOpen();
    result.openCompatibilitySections = balance.openCompatibilitySections();
    return result;
}

// Where reading stops: at the drawing of the XObject named name in the item
// of /Contents at item.
struct Stop
{
    size_t item = 0;
    std::string name;
};

// A page's content as counted, and the XObjects it draws.
struct Counted
{
    PageBalance balance;
    std::unordered_set<std::string> drawn;
    // Reading reached the stop, with openSections open there.
    bool stopped = false;
    int openSections = 0;
};

Counted countedOf(const ContentBalance &balance, bool decoded)
{
    return {balanceOf(balance, decoded), balance.drawnNames(), balance.stoppedAtDrawing(), openSectionsOf(balance)};
}

// Streams of one page are read as if joined by a line break.
const unsigned char lineBreak = '\n';

Counted count(const std::vector<StreamData> &streams, FormEffects effects, const std::optional<Stop> &stop)
{
    ContentBalance balance;
    balance.readFormsAs(std::move(effects));
    bool decoded = true;
    for (const StreamData &stream : streams) {
        if (stop && stream.item > stop->item)
            break;
        if (stop && stream.item == stop->item)
            balance.stopAtDrawing(stop->name);
        if (stream.flate)
            decoded &= inflateInto(*stream.raw, balance);
        else
            balance.feed(stream.raw->getBuffer(), stream.raw->getSize());
        balance.feed(&lineBreak, 1);
    }
    balance.finish();
    return countedOf(balance, decoded);
}

Counted countWithQpdf(std::vector<QPDFObjectHandle> &items, FormEffects effects, const std::optional<Stop> &stop)
{
    ContentBalance balance;
    balance.readFormsAs(std::move(effects));
    bool decoded = true;
    for (size_t at = 0; at < items.size() && !(stop && at > stop->item); ++at) {
        if (!items[at].isStream())
            continue;
        if (stop && at == stop->item)
            balance.stopAtDrawing(stop->name);
        decoded &= countStream(items[at], balance);
        balance.feed(&lineBreak, 1);
    }
    balance.finish();
    Counted counted = countedOf(balance, decoded);
    // Where it stops decoding a viewer may stop too, inside anything.
    if (!decoded)
        counted.balance.extraRestores = counted.balance.netDepth = 0;
    return counted;
}

// A page to count, to its end or to a stop.
struct Request
{
    size_t page = 0;
    std::optional<Stop> stop;
};

// Counts what requests ask. The content is read here and decoded and
// counted on up to threads threads (0: all cores); a page that draws forms that open or close marked-content
// sections is then counted again with their effects, in drawing order.
std::vector<Counted> countPages(std::vector<QPDFPageObjectHelper> &pages, const std::vector<Request> &requests,
                                int threads)
{
    std::vector<Counted> counted(requests.size());
    std::vector<PageContent> contents(requests.size());
    // qpdf objects belong to this thread: the bytes are gathered here.
    std::vector<size_t> raw, byQpdf;
    for (size_t at = 0; at < requests.size(); ++at) {
        contents[at] = pageContent(pages[requests[at].page]);
        if (contents[at].streams) {
            raw.push_back(at);
        } else {
            counted[at] = countWithQpdf(contents[at].items, {}, requests[at].stop);
            byQpdf.push_back(at);
        }
    }

    std::atomic<size_t> next = 0;
    const auto worker = [&] {
        for (size_t item = next++; item < raw.size(); item = next++) {
            const size_t at = raw[item];
            counted[at] = count(*contents[at].streams, {}, requests[at].stop);
        }
    };
    // A thread is worth starting for a good share of bytes to decode, not
    // for a few light pages: starting it costs more than they do.
    size_t bytes = 0;
    for (const size_t at : raw)
        for (const StreamData &stream : *contents[at].streams)
            bytes += stream.raw->getSize() * (stream.flate ? 4 : 1);
    constexpr size_t bytesPerThread = 1024 * 1024;
    const size_t cores = threads > 0 ? size_t(threads) : std::max(1u, std::thread::hardware_concurrency());
    const size_t started = std::min<size_t>({cores, raw.size() / 16 + 1, bytes / bytesPerThread + 1});
    std::vector<std::thread> pool;
    for (size_t t = 1; t < started; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread &thread : pool)
        thread.join();

    FormSections forms;
    for (size_t at = 0; at < requests.size(); ++at) {
        FormEffects effects;
        try {
            effects = forms.effects(counted[at].drawn, pages[requests[at].page].getAttribute("/Resources", false));
        } catch (const std::exception &) {
            continue;
        }
        if (effects.empty())
            continue;
        counted[at] = contents[at].streams ? count(*contents[at].streams, std::move(effects), requests[at].stop)
                                           : countWithQpdf(contents[at].items, std::move(effects), requests[at].stop);
    }
    for (size_t at = 0; at < requests.size(); ++at)
        counted[at].balance.damaged |= contents[at].foreignItems;
    return counted;
}

} // namespace

std::vector<PageBalance> pageBalances(std::vector<QPDFPageObjectHelper> &pages, const std::vector<bool> &wanted,
                                      int threads)
{
    std::vector<Request> requests;
    for (size_t page = 0; page < pages.size(); ++page)
        if (wanted[page])
            requests.push_back({page, std::nullopt});
    const std::vector<Counted> counted = countPages(pages, requests, threads);
    std::vector<PageBalance> balances(pages.size());
    for (size_t at = 0; at < requests.size(); ++at)
        balances[requests[at].page] = counted[at].balance;
    return balances;
}

std::string PageBalance::closingOperators() const
{
    std::string result;
    for (int i = 0; i < openCompatibilitySections; ++i)
        result += "EX\n";
    if (textObjectOpen)
        result += "ET\n";
    for (int i = 0; i < openSections; ++i)
        result += "EMC\n";
    return result;
}

std::vector<std::optional<int>> sectionsAtDrawings(std::vector<QPDFPageObjectHelper> &pages,
                                                   const std::vector<DrawingPlace> &drawings, int threads)
{
    std::vector<Request> requests;
    for (const DrawingPlace &drawing : drawings)
        requests.push_back({drawing.pageIndex, Stop{drawing.streamIndex, drawing.name}});
    const std::vector<Counted> counted = countPages(pages, requests, threads);
    std::vector<std::optional<int>> sections;
    for (const Counted &page : counted)
        sections.push_back(page.stopped ? std::optional<int>(page.openSections) : std::nullopt);
    return sections;
}
